// Shakes the camera rig for hard ball contacts and the crash explosion.
#pragma once

#include <functional>

#include "engine/core/math.h"
#include "engine/core/singleton.h"

class CamShake : public engine::Single<CamShake> {
public:
    engine::Vector3 shakeVector;
    float delaysTimer = 0;
    float time = 0;
    float delay = 0;
    float duration = 1;
    engine::Vector3 shakeStrength{0.1f, 0.1f, 0.1f};
    std::function<float(float)> shakeCurve = [](float t) { return 1 - t; };
    float shakesDelay = 0;
    bool isShaking = false;

    void StartShake(float fDuration, float fStrength);
    void StopShake();

    void LateUpdate() override;
};
