/*
 * Scrolls a repeating arrow picture by lowering uvRect.y while running. Start saves the rectangle
 * that stopping and the wrap at -1000 restore.
 */
#include "game/physics/power_arrow.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

void PowerArrow::Start() {
    m_origin = uvRect;
    SetRun(false);
}

void PowerArrow::SetRun(bool b) {
    m_bRun = b;
    if (!b) uvRect = m_origin;
    if (m_arrows) m_arrows->gameObject().SetActive(b);
    Apply();
}

void PowerArrow::Update() {
    if (!m_bRun) return;
    uvRect.y -= kSpeed * engine::Time::deltaTime();
    if (uvRect.y <= -1000) uvRect = m_origin;
    Apply();
}

void PowerArrow::Apply() {
    if (!m_arrows) return;
    // Only the fraction shows: the picture repeats every tile.
    const float f = uvRect.y - std::floor(uvRect.y);
    // At y = -0.25 the fraction is 0.75, which places a 60-unit tile at 45.
    m_arrows->anchoredPosition = {m_arrows->anchoredPosition.x, f * m_fTileHeight};
}
