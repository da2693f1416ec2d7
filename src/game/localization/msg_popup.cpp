/*
 * Moves three parts through stored positions: waiting, holding and leaving. Awake derives these
 * from the layout, ShowMsg and ShowQuickMsg differ just in their timings, and Begin resets the
 * parts and starts Run, the coroutine that moves them in, waits and moves them out. Index 0 is the
 * line, 1 the title and 2 the sub-line throughout.
 */
#include "game/localization/msg_popup.h"

#include "engine/ui/rect_transform.h"
#include "game/sound/global_sound.h"

using namespace engine;

namespace {
// Place writes the same kind of position this reads, so a part with no RectTransform uses local
// coordinates both ways.
Vector3 Anchored(GameObject* g) {
    auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->anchoredPosition3D() : (g ? g->transform().localPosition() : Vector3{});
}
void Place(GameObject* g, Vector3 p) {
    if (!g) return;
    if (auto* rt = g->GetComponent<RectTransform>())
        rt->SetAnchoredPosition3D(p);
    else
        g->transform().SetLocalPosition(p);
}
}  // namespace

std::array<GameObject*, 3> MsgPopup::Parts() const {
    return {m_line, m_txtTitle ? &m_txtTitle->gameObject() : nullptr,
            m_txtSub ? &m_txtSub->gameObject() : nullptr};
}

void MsgPopup::Awake() {
    auto parts = Parts();
    for (int i = 0; i < 3; ++i) m_vInitPos[i] = m_vMovePos[i] = m_vEndPos[i] = Anchored(parts[i]);
    // Coordinates not set below keep their layout value: the title slides to x 0 at its own
    // height, and the sub-line leaves to where it started.
    m_vMovePos[0].y = -113;
    m_vMovePos[1].x = 0;
    m_vMovePos[2].y = -40;
    m_vEndPos[0].y = -332;
    m_vEndPos[1].x = 0;
    m_vEndPos[1].y = 121;
    if (m_popup) m_popup->SetActive(false);
}

void MsgPopup::ShowMsg(const std::string& title, const std::string& sub, float startDelay, float delay) {
    Begin(title, sub, startDelay, delay, {0.5f, 0.4f, 0.8f});
}

void MsgPopup::ShowQuickMsg(const std::string& title, const std::string& sub, float startDelay, float delay) {
    Begin(title, sub, startDelay, delay, {0.3f, 0.2f, 0.4f});
}

void MsgPopup::Begin(const std::string& title, const std::string& sub, float startDelay, float delay,
                     Timing t) {
    if (m_popup) m_popup->SetActive(true);
    // Must come before StartRoutine, or it would stop the new run as well.
    StopAllRoutines();  // the showing before, with its moves
    auto parts = Parts();
    for (int i = 0; i < 3; ++i) Place(parts[i], m_vInitPos[i]);
    if (m_txtTitle) m_txtTitle->text = title;
    if (m_txtSub) m_txtSub->text = sub;
    StartRoutine(Run(startDelay, delay, t));
}

Routine MsgPopup::Run(float startDelay, float delay, Timing t) {
    co_await WaitSeconds(startDelay);
    auto parts = Parts();
    GlobalSound::PlaySnd(SNDUI::EXP_GET, 1);
    auto to = [&](int i, float time, float wait, EaseAct e, const std::array<Vector3, 3>& where) {
        if (parts[i]) MoveTo(parts[i], where[i].x, where[i].y, where[i].z, time, wait, 0, e);
    };
    to(0, t.time, 0, EaseAct::EaseBackOut, m_vMovePos);
    to(1, t.time, t.titleDelay, EaseAct::EaseSineOut, m_vMovePos);
    to(2, t.time, t.subDelay, EaseAct::EaseSineOut, m_vMovePos);
    // The delay counts from the start of the moves, not their end. ShowMsg's sub-line arrives
    // after 0.8 + 0.5 = 1.3 s, so a delay of 1.5 leaves it 0.2 s at rest.
    co_await WaitSeconds(delay);
    to(0, 0.5f, 0.2f, EaseAct::EaseBackOut, m_vEndPos);
    to(1, 0.2f, 0, EaseAct::none, m_vEndPos);
    to(2, 0.2f, 0, EaseAct::none, m_vEndPos);
    // The line finishes last, at 0.2 + 0.5 = 0.7 s, and the popup is hidden then.
    co_await WaitSeconds(0.7f);
    if (m_popup) m_popup->SetActive(false);
}
