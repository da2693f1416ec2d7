/*
 * Keeps the shadow at a fixed height beneath its ball, shifted by 0.04 along z.
 */
#include "game/physics/shadow_follow.h"

void ShadowFollow::SetScale(float fScale) {
    const float k = fScale / 8.0f;
    transform().SetLocalScale({k * 0.464f, k * 0.48f, k * 0.48f});
}

void ShadowFollow::LateUpdate() {
    if (!ball) return;
    const engine::Vector3 p = ball->position();
    transform().SetPosition({p.x, kShadowY, p.z + 0.04f});
}
