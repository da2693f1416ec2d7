/*
 * Subscribes to the button's click at Start and scales the object on pointer events, working from
 * the scale remembered at Start so that repeated presses don't add up their shrinkage.
 */
#include "game/sound/button_click.h"

#include "game/sound/global_sound.h"

namespace {
constexpr float kPressShrink = 0.1f;
constexpr float kSpringBack = 0.2f;
}  // namespace

ButtonClick::~ButtonClick() {
    // m_button stays empty with bNoSound or without a button, and then there is nothing to
    // unsubscribe.
    if (engine::Button* b = m_button.Get()) b->onClick -= m_click;
}

void ButtonClick::Start() {
    m_scale = transform().localScale();
    if (bNoSound) return;
    m_button = GetComponent<engine::Button>();
    if (engine::Button* b = m_button.Get()) m_click = b->onClick += [this] { PlayClick(); };
}

void ButtonClick::PlayClick() {
    GlobalSound::PlaySnd(SNDUI::CLICK, 0.5f, 0);
}

void ButtonClickSound::PlayClick() {
    GlobalSound::PlaySnd(snd, 1.0f, 0.1f);
}

void ButtonClick::OnPointerDown(engine::PointerEventData&) {
    if (bDisableAnimation) return;
    const engine::Vector3 s = m_scale;
    transform().SetLocalScale(
        {s.x >= 0 ? s.x - kPressShrink : s.x + kPressShrink, s.y - kPressShrink, s.z - kPressShrink});
    // An earlier spring is stopped before the new one starts, so the two don't both drive the
    // scale.
    StopAction(m_iTag, &gameObject());
    m_iTag = ScaleTo(&gameObject(), s.x, s.y, s.z, kSpringBack, 0, 0, EaseAct::EaseBackOut);
}

void ButtonClick::OnPointerUp(engine::PointerEventData&) {
    if (bDisableAnimation) return;
    StopAction(m_iTag, &gameObject());
    StopAllRoutines();
    transform().SetLocalScale(m_scale);
}
