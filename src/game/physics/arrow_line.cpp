/*
 * Scrolls the material's texture offset a little each frame, along x or y as yMove says.
 */
#include "game/physics/arrow_line.h"

#include "engine/core/time.h"
#include "engine/render/line_renderer.h"

void ArrowLine::Start() {
    if (!lineRenderer) lineRenderer = GetComponent<engine::LineRenderer>();
    if (!mat && lineRenderer) mat = &lineRenderer->EnsureMaterial();
}

void ArrowLine::LateUpdate() {
    if (!mat) return;
    engine::Vector2& o = mat->mainTextureOffset;
    // At 4 units a second the offset reaches -1000, and so restarts, after 250 seconds.
    float v = (yMove ? o.y : o.x) - kSpeed * engine::Time::deltaTime();
    // Restart before the offset grows large enough to lose precision.
    if (v <= -1000) v = 0;
    o = yMove ? engine::Vector2{0, v} : engine::Vector2{v, 0};
}
