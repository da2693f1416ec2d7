// Click sound and press animation for a button. Pressed, the button shrinks by 0.1 on each axis and
// springs back over 0.2 s; released, it snaps back to its own scale. A mirrored button (negative x)
// shrinks towards zero like any other.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_events.h"
#include "game/uimotion/my_action.h"

class ButtonClick : public MyAction, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    bool bNoSound = false;
    bool bDisableAnimation = false;
    engine::Vector3 m_scale{1, 1, 1};  // the button's scale when it started

    ~ButtonClick() override;

    void Start() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

protected:
    // CLICK at 0.5, at once.
    virtual void PlayClick();

private:
    engine::Ref<engine::Button> m_button;
    engine::Subscription m_click = 0;
    int m_iTag = 0;
};

// The same with a sound of the button's own: snd at full volume, at most one pending per id.
class ButtonClickSound : public ButtonClick {
public:
    int snd = 0;  // a SNDUI id

protected:
    void PlayClick() override;
};
