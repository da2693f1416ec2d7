/*
 * Animates the bar with a routine that interpolates once per frame, and writes the status text
 * directly.
 */
#include "game/server/title.h"

#include <algorithm>

#include "engine/core/time.h"

void Title::Progress(int p) {
    // Stopping the running animation first keeps two routines from setting the slider in the same
    // frames.
    if (m_anim) StopRoutine(m_anim);
    m_anim = 0;
    if (!m_slider) return;
    m_anim = StartRoutine(Animate(m_slider->value(), static_cast<float>(p)));
}

engine::Routine Title::Animate(float from, float to) {
    float elapsed = 0;
    while (elapsed < kBarTime) {
        m_slider->SetValue(from + (to - from) * std::clamp(elapsed / kBarTime, 0.0f, 1.0f));
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
    }
    m_slider->SetValue(to);
    m_anim = 0;
}

void Title::Msg(const std::string& text) {
    if (m_txt) m_txt->text = text;
}
