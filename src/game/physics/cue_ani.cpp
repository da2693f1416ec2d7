/*
 * Drives the x tiling of the renderer's second material from the clock; Start finds that material,
 * and without it Update does nothing.
 */
#include "game/physics/cue_ani.h"

#include <spdlog/spdlog.h>

#include "engine/core/time.h"
#include "engine/render/renderer.h"

void CueAni::Start() {
    if (!meshRenderer) meshRenderer = GetComponent<engine::Renderer>();
    if (!meshRenderer || meshRenderer->materialCount() < 2) {
        spdlog::warn("두 번째 Material이 없습니다.");
        return;
    }
    secondMaterial = meshRenderer->GetMaterial(1);
    originalTiling = secondMaterial->mainTextureScale;
}

void CueAni::Update() {
    if (!secondMaterial) return;
    // At speed 2, x climbs for 50 seconds, then wraps to 0.
    const float x =
        engine::Mathf::Clamp(engine::Mathf::Repeat(engine::Time::time() * speed, 100), 0.0f, 100.0f);
    secondMaterial->mainTextureScale = {x, originalTiling.y};
}
