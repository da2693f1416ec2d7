/*
 * Holds the value, fill and timing that the bars share. SetValue turns a value into a fraction and
 * places the fill, and Slide calls it each frame on the way to m_fGetExp, which derived classes
 * set before starting it.
 */
#include "game/physics/gage_bar.h"

#include <algorithm>

#include "engine/core/time.h"

using namespace engine;

float GageBar::Fraction(float v, float fMin, float fMax) {
    if (v <= fMin) return 0;
    // An empty range counts as full for values above the minimum, which avoids dividing by zero.
    if (fMax <= fMin) return 1;
    return std::min((v - fMin) / (fMax - fMin), 1.0f);
}

void GageBar::Awake() {
    if (m_fWidth <= 0 && m_fill) m_fWidth = m_fill->sizeDelta.x;
}

void GageBar::InitGage(float fMin, float fMax, float fValue) {
    m_fMin = fMin;
    m_fMax = fMax;
    m_fGage = 0;
    m_fPer = 0;
    m_fGetExp = fValue;
    SetValue(fValue, true);
}

void GageBar::SetValue(float fValue, bool bText) {
    m_fGage = fValue;
    m_fPer = Fraction(fValue, m_fMin, m_fMax);
    if (m_fill) {
        float x = m_fPer * m_fWidth;
        // At 75 of 100 on a 200 wide bar the fill sits at 150, or at -150 on the right.
        m_fill->anchoredPosition.x = m_bRight ? -x : x;
    }
    if (bText) WriteLabel();
}

void GageBar::Flash() {
    if (!m_WhiteEff) return;
    GameObject* g = &m_WhiteEff->gameObject();
    FadeTo(g, 1, 0.2f, 0, 0, EaseAct::none, [this](float, int, GameObject* f, bool done) {
        if (done && f) FadeTo(f, 0, 0.2f, 0.05f);
    });
}

Routine GageBar::Slide(float from, float time, bool label, bool stopWhenEmpty) {
    float elapsed = 0;
    bool reachedFull = false;
    while (elapsed < time) {
        co_await NextFrame();
        elapsed += Time::deltaTime();
        float k = time > 0 ? std::min(elapsed / time, 1.0f) : 1.0f;
        // The target is read anew each frame, so a change made meanwhile also steers a slide
        // already running.
        SetValue(from + (m_fGetExp - from) * k, label);
        if (stopWhenEmpty && m_fGage <= m_fMin) {
            if (m_callbackResult) m_callbackResult(1);
            co_return;
        }
        if (!stopWhenEmpty && !reachedFull && m_fGage >= m_fMax) {
            reachedFull = true;
            if (m_callbackResult) m_callbackResult(1);
        }
    }
}
