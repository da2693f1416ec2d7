/*
 * Turns an experience value into a share of its level's range and shifts the fill by that share of
 * its width. Awake has to run before the first value is set, because it records the base height
 * and, if none was given, the width.
 */
#include "game/screens/my_level_gage.h"

#include <algorithm>
#include <string>

#include "game/uimotion/number_text.h"

void MyLevelGage::Awake() {
    if (m_fill) {
        if (m_fWidth <= 0) m_fWidth = m_fill->sizeDelta.x;
        m_fBaseY = m_fill->anchoredPosition.y;
    }
    m_bReady = true;
}

void MyLevelGage::SetValue(float v) {
    m_fGage = v;
    // For a range of 100 to 300 a value of 150 gives 0.25. Values past the maximum stop at 1, and
    // an empty range counts as full.
    if (v <= m_fMin)
        m_fPer = 0;
    else
        m_fPer = m_fMax > m_fMin ? std::min((v - m_fMin) / (m_fMax - m_fMin), 1.0f) : 1.0f;
    if (!m_fill) return;
    // The vertical offset counts from where the fill was placed, so repeated updates do not drift.
    m_fill->anchoredPosition = {std::min(m_fPer * m_fWidth, m_fWidth) + m_fOffsetPosX,
                                m_fBaseY + m_fOffsetPosY};
}

void MyLevelGage::InitGage(float fMin, float fMax, float fValue, int iLevel) {
    m_fMax = fMax;
    m_fMin = fMin;
    m_fGage = 0;
    m_fPer = 0;
    m_iLevel = iLevel;
    m_fGetExp = fValue;
    SetValue(fValue);
    if (m_txt) m_txt->text = "Lv." + std::to_string(iLevel);
    if (m_txtInfo)
        m_txtInfo->text = std::to_string(static_cast<int64_t>(m_fGage)) + " / " + numtext::Plain(m_fMax);
}
