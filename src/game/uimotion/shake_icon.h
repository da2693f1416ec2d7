// A short shake of an icon (the chip counter's coin): an offset that swings fast and dies out within
// fLimitTime, then the icon is back exactly where it rests.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

class ShakeIcon : public engine::Component {
public:
    float fLimitTime = 0.5f;
    engine::Vector3 positionTemp{};  // resting anchored position
    engine::Vector3 forcePower{};    // current amplitude per axis

    void Awake() override;
    void OnDisable() override;
    // Starts (or restarts) a shake of amplitude (x, y, z); nothing moves while the icon is hidden.
    void Shake(float x, float y, float z);

private:
    engine::Routine Run();
    void Place(engine::Vector3 p);
    engine::RoutineId m_run = 0;
};
