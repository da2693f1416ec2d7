/*
 * Counts a score up one point at a time with two labels: the current number slides out while the
 * next slides in. SetScore updates the total at once and starts a routine that waits, then plays
 * one step per point. After each step the first label takes over the new text and both return to
 * their resting places, ready for the next.
 */
#include "game/uimotion/rolling_number.h"

#include <string>

#include "engine/ui/rect_transform.h"
#include "game/uimotion/ui_sound.h"

using namespace engine;

namespace {
void PlaceLabel(Text* t, Vector3 p) {
    if (!t) return;
    if (auto* rt = t->GetComponent<RectTransform>())
        rt->SetAnchoredPosition3D(p);
    else
        t->transform().SetLocalPosition(p);
}
}  // namespace

void RollingNumber::Awake() {
    auto labels = gameObject().GetComponentsInChildren<Text>(true);
    for (size_t i = 0; i < m_txt.size() && i < labels.size(); ++i)
        if (!m_txt[i]) m_txt[i] = labels[i];
    if (m_txt[0]) m_txt[0]->text = "0";
    if (m_txt[1]) {
        auto* rt = m_txt[1]->GetComponent<RectTransform>();
        // The second label's height in the layout is where it waits, and negated it is where the
        // first label leaves to.
        m_movePosY = rt ? rt->anchoredPosition.y : m_txt[1]->transform().localPosition().y;
    }
    m_fRollingSpeed = 0.5f;
}

// Larger gains roll faster: 9 points take 9 * 0.5 = 4.5 s, 10 take 3 s and 11 take 2.2 s.
float RollingNumber::StepTime(int n) {
    if (n == 10) return 0.3f;
    if (n > 10) return 0.2f;
    return 0.5f;
}

void RollingNumber::SetScore(int iScore, float fDelayTime) {
    if (!isActiveAndEnabled()) return;
    // The roll counts on from the old total: 5 plus 3 shows 6, 7, 8.
    m_iPreScore = m_iScore;
    m_iScore += iScore;
    StartRoutine(Roll(iScore, fDelayTime));
}

Routine RollingNumber::Roll(int n, float fDelayTime) {
    co_await WaitSeconds(fDelayTime);
    m_fRollingSpeed = StepTime(n);
    // A local copy, so a roll that starts during the waits cannot change this one's pace.
    const float step = m_fRollingSpeed;
    for (int i = 0; i < n; ++i) {
        ++m_iPreScore;
        if (m_txt[1]) m_txt[1]->text = std::to_string(m_iPreScore);
        int out = m_txt[0] ? MoveTo(&m_txt[0]->gameObject(), 0, -m_movePosY, 0, step / 4) : 0;
        int in = m_txt[1] ? MoveTo(&m_txt[1]->gameObject(), 0, 0, 0, step, 0, 0, EaseAct::EaseBackOut) : 0;
        PlayUiSound(m_sound, SNDUI::TICK, 0.5f, 0.1f);
        co_await WaitSeconds(step);
        // The moves began a frame after the wait did; their last frame must not undo the swap below.
        if (m_txt[0]) StopAction(out, &m_txt[0]->gameObject());
        if (m_txt[1]) StopAction(in, &m_txt[1]->gameObject());
        if (m_txt[0] && m_txt[1]) m_txt[0]->text = m_txt[1]->text;
        Rest();
    }
}

void RollingNumber::Rest() {
    PlaceLabel(m_txt[0], {0, 0, 0});
    PlaceLabel(m_txt[1], {0, m_movePosY, 0});
}

void RollingNumber::ResetScore() {
    if (!isActiveAndEnabled()) return;
    StopAllRoutines();  // the rolls and the moves they started
    m_iScore = 0;
    m_iPreScore = 0;
    for (Text* t : m_txt)
        if (t) t->text = "0";
    Rest();
}
