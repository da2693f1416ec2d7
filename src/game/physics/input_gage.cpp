/*
 * Holds the shared gauge arithmetic: Take clamps a value and derives its fraction, and the
 * subclass's SetValue draws it. InitGage sets the range first because SetValue depends on it.
 */
#include "game/physics/input_gage.h"

#include <algorithm>
#include <cmath>

#include "game/sound/global_sound.h"

float InputGage::Fraction(float v, float fMin, float fMax) {
    if (v <= fMin || fMax <= fMin) return 0;
    return std::min(1.0f, (v - fMin) / (fMax - fMin));
}

int InputGage::RoundHalfAway(float v) {
    return static_cast<int>(std::lround(v));
}

void InputGage::InitGage(float fMin, float fMax, float fValue) {
    m_fMin = fMin;
    m_fMax = fMax;
    m_fGage = 0;
    m_fPer = 0;
    m_fGetExp = fValue;
    SetValue(fValue, true);
}

void InputGage::Take(float v) {
    // An upper bound below the minimum is raised to it, since std::clamp needs ordered bounds.
    m_fGage = std::clamp(v, m_fMin, std::max(m_fMin, m_fMax));
    m_fPer = Fraction(m_fGage, m_fMin, m_fMax);
}

void InputGage::ShowInfo(bool b) {
    if (m_InfoBox) m_InfoBox->SetActive(b);
}

void InputGage::Tick(int count) {
    // Drags that stay within one step make no sound.
    if (count == m_iOldCount) return;
    GlobalSound::PlaySnd(SNDUI::ROLL_SCROLL, 0.3f, 0.05f);
    m_iOldCount = count;
}
