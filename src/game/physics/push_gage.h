// The push gauge: how the cue ball's surface is shaped for the stroke, 0..100 % with 50 neutral.
#pragma once

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "engine/ui/pointer_events.h"
#include "game/physics/input_gage.h"

class PushGage : public engine::Single<PushGage, InputGage>,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler,
                 public engine::IInitializePotentialDragHandler {
public:
    // A gauge 139 units long is neutral (50) at these two reset positions.
    static constexpr float kLength = 139;
    static constexpr float kStart = 69;
    static constexpr float kReset = 69.5f;

    int m_iValue = 50;

    void SetValue(float v, bool bText = true) override;
    void InitPush() { SetValue(kReset, true); }
    void TimeOutReset();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::PointerEventData& e) override { e.Use(); }

private:
    engine::Subscription m_sub = 0;
    engine::Ref<engine::Component> m_manager;
};
