#include "game/physics/cue_stat_gage.h"

#include <algorithm>

#include "game/physics/gage_bar.h"

void CueStatGage::Awake() {
    if (m_fill) {
        m_fWidth = m_fill->sizeDelta.x;
        m_fBaseY = m_fill->anchoredPosition.y;
    }
}

void CueStatGage::InitGage(float fMin, float fMax, float fValue) {
    m_fMin = fMin;
    m_fMax = fMax;
    m_fGage = 0;
    m_fPer = 0;
    m_fGetExp = fValue;
    SetValue(fValue);
}

void CueStatGage::SetValue(float fValue) {
    m_fGage = fValue;
    m_fPer = GageBar::Fraction(fValue, m_fMin, m_fMax);
    if (!m_fill) return;
    // The vertical offset counts from where the fill was placed, so repeated updates do not drift.
    m_fill->anchoredPosition = {std::max(m_fMin, m_fPer * m_fWidth) + m_fOffsetPosX,
                                m_fBaseY + m_fOffsetPosY};
}
