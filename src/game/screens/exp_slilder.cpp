/*
 * Slides a fill bar across one level's experience range and animates changes to it. InitGage sets
 * the range and starting value, and SetAddValue then replaces a running roll with RollUp or
 * RollDown, which both draw through SetValue. InitGage has to come first, because a roll starts
 * from m_fGage and heads for m_fGetExp.
 */
#include "game/screens/exp_slilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "game/player/grade.h"
#include "game/sound/global_sound.h"
#include "game/uimotion/number_text.h"

using namespace engine;

namespace {
float LevelFraction(float v, float lo, float hi) {
    if (v <= lo) return 0;
    // An empty or reversed range counts as full once v is above lo.
    if (hi <= lo) return 1;
    return std::min((v - lo) / (hi - lo), 1.0f);
}
}  // namespace

void ExpSlilder::Awake() {
    if (m_fill && m_fWidth <= 0) m_fWidth = m_fill->sizeDelta.x;
}

void ExpSlilder::SetValue(float v) {
    m_fGage = v;
    m_fPer = LevelFraction(v, m_fMin, m_fMax);
    // The fill is moved, not stretched: width 400 at fraction 0.25 puts it at -300, and a full bar
    // sits at 0.
    if (m_fill) m_fill->anchoredPosition.x = m_fPer * m_fWidth - m_fWidth;
}

void ExpSlilder::WriteLabel() {
    if (m_txt)
        m_txt->text = std::to_string(static_cast<int64_t>(m_fGage)) + " / <color=white>" +
                      numtext::Plain(m_fMax) + "</color>";
}

void ExpSlilder::InitGage(float fMin, float fMax, float fValue, int iLevel) {
    StopRoutine(m_roll);
    m_roll = 0;
    m_fGage = 0;
    m_fPer = 0;
    m_fMin = fMin;
    m_fMax = fMax;
    m_iLevel = iLevel;
    m_fGetExp = fValue;
    SetValue(fValue);
    WriteLabel();
}

void ExpSlilder::SetAddValue(float fValue, float fLimitTime) {
    if (fValue == 0) return;
    StopRoutine(m_roll);
    m_roll = StartRoutine(fValue > 0 ? RollUp(fValue, fLimitTime) : RollDown(fLimitTime));
    // RollDown reads this target only after its first NextFrame, so lowering it here is early
    // enough.
    if (fValue < 0) m_fGetExp += fValue;
}

Routine ExpSlilder::RollUp(float amount, float time) {
    m_fGetExp += amount;
    const float from = m_fGage;
    float elapsed = 0;
    for (;;) {
        bool moved = false;
        if (elapsed < time) {
            co_await NextFrame();
            elapsed += Time::deltaTime();
            SetValue(from + (m_fGetExp - from) * std::min(elapsed / std::max(time, 1e-6f), 1.0f));
            WriteLabel();
            moved = true;
            int whole = static_cast<int>(amount);
            // The amount is fixed during a roll, so the sound plays at most once, and 35.7 after
            // 35.2 stays silent.
            if (whole != iOldValue) {
                iOldValue = whole;
                GlobalSound::PlaySnd(SNDUI::ROLL_GAGE, 1, 0.1f);
            }
        }
        // A gain that spans several levels steps up one level per pass; the loop ends on a pass
        // that neither moved nor levelled.
        if (m_fGage >= m_fMax) {
            int old = m_iLevel;
            m_iLevel = old + 1;
            m_fMin = static_cast<float>(Grade::GetGrade(old));
            m_fMax = static_cast<float>(Grade::GetGrade(old + 1));
            if (m_callbackResult) m_callbackResult(old + 1);
            co_await NextFrame();
            SetValue(m_fGage);
            WriteLabel();
            GlobalSound::PlaySnd(SNDUI::RANKUP, 1, 0.3f);
            continue;
        }
        if (!moved) break;
    }
    m_roll = 0;
}

Routine ExpSlilder::RollDown(float time) {
    const float from = m_fGage;
    float elapsed = 0;
    while (elapsed < time) {
        co_await NextFrame();
        elapsed += Time::deltaTime();
        SetValue(from + (m_fGetExp - from) * std::min(elapsed / std::max(time, 1e-6f), 1.0f));
        if (m_txt) m_txt->text = numtext::Fixed0(m_fGage) + "%";
    }
    m_roll = 0;
}
