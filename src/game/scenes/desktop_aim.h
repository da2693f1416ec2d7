// Desktop habits on top of the touch controls: the mouse wheel turns the cue finely and the left and
// right arrow keys turn it, whenever the cue may be aimed.
#pragma once

#include "engine/core/game_object.h"

class DesktopAim : public engine::Component {
public:
    static constexpr float kWheelStep = 0.1f;  // degrees per wheel step
    static constexpr float kKeyStep = 0.5f;    // degrees per frame while an arrow key is held

    void Update() override;
};
