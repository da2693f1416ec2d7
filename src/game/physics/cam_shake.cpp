/*
 * Puts the camera rig at a new random offset each frame while a shake runs. StartShake arms the
 * shared state, and LateUpdate spends it until duration plus delay has passed, then ends the shake
 * itself.
 */
#include "game/physics/cam_shake.h"

#include "engine/core/random.h"
#include "engine/core/time.h"

void CamShake::StartShake(float fDuration, float fStrength) {
    if (isShaking) StopShake();
    duration = fDuration;
    shakeStrength = {fStrength, fStrength, fStrength};
    time = 0;
    isShaking = true;
}

// The rig stays where the last shake left it.
void CamShake::StopShake() {
    isShaking = false;
    shakeVector = {};
}

void CamShake::LateUpdate() {
    if (!isShaking) return;
    const float dt = engine::Time::deltaTime();
    time += dt;
    if (time >= duration + delay) {
        StopShake();
        return;
    }
    if (time < delay) return;
    const float t = engine::Mathf::Clamp01(time / (duration + delay));
    if (shakesDelay > 0) {
        delaysTimer += dt;
        if (delaysTimer < shakesDelay) return;
        while (delaysTimer >= shakesDelay) delaysTimer -= shakesDelay;
    }
    engine::Random& rnd = engine::Random::Shared();
    const float r1 = rnd.Value(), r2 = rnd.Value(), r3 = rnd.Value();
    const float sign = rnd.Value() > 0.5f ? -1.0f : 1.0f;
    // With the default curve the swing fades linearly: a quarter of the way through, k is 0.75 or
    // -0.75. One sign serves all three axes.
    const float k = sign * (shakeCurve ? shakeCurve(t) : 1 - t);
    shakeVector = {r1 * shakeStrength.x * k, r2 * shakeStrength.y * k, r3 * shakeStrength.z * k};
    transform().SetPosition(shakeVector);
}
