// The elevation gauge: slide the knob up to raise the cue, 0 at the bottom to 90 degrees at the top.
#pragma once

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "engine/ui/pointer_events.h"
#include "game/physics/input_gage.h"

// Keeps no angle of its own: angle() works it out from m_fPer at each read.
class AngleGage : public engine::Single<AngleGage, InputGage>,
                  public engine::IPointerDownHandler,
                  public engine::IDragHandler,
                  public engine::IPointerUpHandler,
                  public engine::IInitializePotentialDragHandler {
public:
    static constexpr float kMaxAngle = 90;

    // An m_fPer of 0.5 gives 45 degrees.
    float angle() const { return m_fPer * kMaxAngle; }
    void SetValue(float v, bool bText = true) override;
    // Goes through SetValue with the text on, so the labels and the cue return to 0 along with the
    // knob.
    void InitAngle() { SetValue(0, true); }

    void Start() override;
    void OnDestroy() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::PointerEventData& e) override { e.Use(); }

private:
    engine::Subscription m_sub = 0;
    // The manager Start subscribed to, kept so that OnDestroy takes m_sub off that same object.
    engine::Ref<engine::Component> m_manager;
};
