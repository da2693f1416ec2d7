/*
 * Turns signed changes into bar movement. Both directions add to the target m_fGetExp and run
 * GageBar's Slide, gains at once and losses through Loss after its wait.
 */
#include "game/physics/energy.h"

#include <algorithm>

#include "game/core/global.h"
#include "game/uimotion/number_text.h"

using namespace engine;

void Energy::Awake() {
    GageBar::Awake();
    // Alone there is nobody to take damage from.
    int type = global::gameMode.iType;
    if (m_damageInfo && (type == GameType::SingleMode || type == GameType::Mission))
        m_damageInfo->gameObject().SetActive(false);
}

void Energy::WriteLabel() {
    if (!m_txt) return;
    // A loss can carry the value below the minimum, so the label is clamped.
    std::string v = numtext::Fixed0(std::max(m_fMin, m_fGage)), max = numtext::Fixed0(m_fMax);
    m_txt->text =
        m_bRight ? v + " / <color=yellow>" + max + "</color>" : "<color=yellow>" + max + "</color> / " + v;
}

void Energy::SetAddValue(float f, float t) {
    Flash();
    if (f > 0) {
        m_fGetExp += f;
        StartRoutine(Slide(m_fGage, t, true, false));
    } else if (f < 0) {
        if (m_damageInfo) m_damageInfo->SetValue(f);
        // An empty bar still shows the counter but keeps its target.
        if (IsEmpty()) return;
        m_fGetExp += f;
        // A loss of 5 takes kSmallLossTime; one of exactly 10 already takes t.
        StartRoutine(Loss(m_fGage, f > -10 ? kSmallLossTime : t));
    }
}

Routine Energy::Loss(float from, float time) {
    co_await WaitSeconds(kLossWait);
    co_await Slide(from, time, true, true);
}
