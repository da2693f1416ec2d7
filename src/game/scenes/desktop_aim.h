// Desktop habits on top of the touch controls: the mouse wheel turns the cue finely and the left and
// right arrow keys turn it, whenever the cue may be aimed; holding space draws the power slider down as
// a finger would, and letting go strikes.
#pragma once

#include "engine/core/game_object.h"
#include "engine/ui/pointer_events.h"

class MySlider;

class DesktopAim : public engine::Component {
public:
    static constexpr float kWheelStep = 0.1f;  // degrees per wheel step
    static constexpr float kKeyStep = 0.5f;    // degrees per frame while an arrow key is held
    static constexpr float kFullDraw = 1.5f;   // seconds for space to draw the slider to full power

    MySlider* m_slider = nullptr;  // the scene's slider when null

    void Update() override;
    bool drawing() const { return m_bDrawing; }

private:
    void DrawPower();
    bool m_bDrawing = false;
    engine::PointerEventData m_press;
};
