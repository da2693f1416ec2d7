// The power slider along the right edge: pull the knob down to draw the cue back, let go to shoot.
#pragma once

#include "engine/core/math.h"
#include "engine/core/singleton.h"
#include "engine/ui/pointer_events.h"
#include "game/physics/input_gage.h"

namespace engine {
class Image;
}
class PowerArrow;

class MySlider : public engine::Single<MySlider, InputGage>,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler,
                 public engine::IInitializePotentialDragHandler {
public:
    static constexpr float kReturnTime = 0.2f;

    engine::RectTransform* m_rectPreGage = nullptr;  // marks the last stroke's power
    PowerArrow* m_Line = nullptr;
    engine::Image* m_cueImg = nullptr;  // the player's cue on the knob
    engine::Image* m_fillImg = nullptr;
    engine::Color startColor{1, 1, 1, 1};
    engine::Color endColor{0.5f, 0.5f, 0.5f, 1};
    float speed = 2;

    void SetValue(float v, bool bText = true) override;
    void TimeOutReset();
    // Input is taken (ready, and on the shooter's device in an online match).
    bool Accepted() const;
    static engine::Color FillColor(float fraction);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::PointerEventData& e) override { e.Use(); }

private:
    float PointerValue(const engine::PointerEventData& e) const;
    engine::Routine ReturnToTarget();
    engine::RoutineId m_return = 0;
};
