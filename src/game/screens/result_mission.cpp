/*
 * Runs the mission result panel and decides where its buttons lead. Show fills the texts and
 * offers the buttons that have a stage to go to; each click then checks the stage's status again.
 * Moving to another stage first lays it out through ChangeStage, then restarts play and closes,
 * unless an advert has to be watched first.
 */
#include "game/screens/result_mission.h"

#include <spdlog/spdlog.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ads.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/mission_info.h"
#include "game/match/rules.h"
#include "game/uimotion/number_text.h"

namespace {

int Stat(int stage) {
    // Without mission data a stage counts as locked, so Next is not offered.
    return MissionInfo::current ? MissionInfo::current->GetStat(stage) : MissionStat::Lock;
}

void Advert(int stage) {
    if (Ads::Instance)
        Ads::Instance->ShowAds(1, stage, false);
    else
        spdlog::warn("no advert service: stage {} stays without tries", stage + 1);
}

}  // namespace

void ResultMission::Awake() {
    const auto hook = [this](int i, void (ResultMission::*f)()) {
        if (engine::Button* b = m_btns[static_cast<size_t>(i)])
            b->onClick.Subscribe([this, f] { (this->*f)(); });
    };
    hook(Btn::Retry, &ResultMission::OnClickRetry);
    hook(Btn::Close, &ResultMission::OnClickClose);
    hook(Btn::Prev, &ResultMission::OnClickPrev);
    hook(Btn::Next, &ResultMission::OnClickNext);
    if (m_screen) m_screen->SetActive(false);
}

bool ResultMission::IsShowing() const {
    return m_screen && m_screen->activeSelf();
}

void ResultMission::Show(int iType, int iIndex, bool bReward) {
    if (m_screen) m_screen->SetActive(true);
    if (m_bg) {
        // Pops in: the panel is built at its shown size, so it grows from 80 % of it.
        StopAction(7300, m_bg);
        // Any earlier pop-in under the same id is stopped first, so it cannot fight the new scale
        // when the panel is shown again.
        m_bg->transform().SetLocalScale({0.8f, 0.8f, 1});
        ScaleTo(m_bg, 1, 1, 1, 0.3f, 0, 7300, EaseAct::EaseElasticOut);
    }
    m_iType = iType;
    m_iIndex = iIndex;
    m_iStat = Stat(iIndex);
    std::string msg;
    if (iType == 1) {
        if (m_ChipObj) m_ChipObj->SetActive(false);
        msg = global::GetValue("MISSION_FAIL");
        // The order matters: AdsCountAdd changes the counter, so only a failure on an active stage
        // is counted. A count of 2 becomes 3 here and brings up the advert question.
        if (m_iStat == MissionStat::Active && global::AdsCountAdd() > 2)
            msg += "\n\n" + global::GetValue("MISSION_QUESTION");
    } else {
        if (m_ChipObj) m_ChipObj->SetActive(bReward);
        // Indices start at 0, so stage 20 (index 19) is still low and stage 21 is the first of the
        // middle level.
        const char* level = iIndex < 20 ? "LEVEL_LOW" : iIndex < 40 ? "LEVEL_MID" : "LEVEL_HIGH";
        msg = global::GetValue("MISSION_SUCESS") + "\n\n" + global::GetValue(level);
        if (m_txtChip) m_txtChip->text = numtext::Grouped(MissionInfo::GetReward(iIndex));
    }
    if (m_txtDec) m_txtDec->text = msg;
    if (m_txtTitle)
        m_txtTitle->text = referee::Format(global::GetValue("STAGE"), {std::to_string(iIndex + 1)});
    ShowButtons();
}

void ResultMission::ShowButtons() {
    auto show = [this](int i, bool on) {
        if (engine::Button* b = m_btns[static_cast<size_t>(i)]) b->gameObject().SetActive(on);
    };
    // The status is read afresh instead of using m_iStat. With 140 stages, index 139 is the last
    // and has no next.
    show(Btn::Next, Stat(m_iIndex) == MissionStat::Completed && m_iIndex < global::iMaxMission - 1);
    show(Btn::Prev, m_iIndex > 0);
}

void ResultMission::Close() {
    if (m_bg) StopAction(7300, m_bg);
    if (m_screen) m_screen->SetActive(false);
}

void ResultMission::OnClickRetry() {
    // Only reads the counter, because Show already counted this failure.
    if (Stat(m_iIndex) != MissionStat::Completed && m_iType == 1 && global::iAdCount > 2) {
        Advert(m_iIndex);  // its reward restarts the stage and closes this screen
        return;
    }
    if (GameManager* gm = GameManager::Instance) gm->OnClickMissionRestart();
    Close();
}

void ResultMission::OnClickClose() {
    if (GameManager* gm = GameManager::Instance) gm->GoTitle();
}

bool ResultMission::ChangeStage(int stage) {
    GameManager* gm = GameManager::Instance;
    if (!gm) return false;
    const int was = global::iMissionPlay;
    // Set before the reset, which takes no stage argument and reports a bad layout in
    // m_strStageError. On failure the old stage number is put back.
    global::iMissionPlay = stage;
    gm->MissionBallResetPosition();
    if (gm->m_strStageError.empty()) return true;
    global::iMissionPlay = was;
    if (m_txtDec)
        m_txtDec->text =
            referee::Format(global::GetValue("MISSION_STAGE_BROKEN"), {std::to_string(stage + 1)});
    return false;
}

void ResultMission::OnClickPrev() {
    if (m_iIndex <= 0 || !ChangeStage(m_iIndex - 1)) return;
    // Instance needs no check here, as ChangeStage returns false without a controller.
    GameManager::Instance->OnClickMissionRestart();
    Close();
}

void ResultMission::OnClickNext() {
    if (Stat(m_iIndex) != MissionStat::Completed || m_iIndex > global::iMaxMission - 2) return;
    const int next = m_iIndex + 1;
    const int stat = Stat(next);
    // The lock is tested first, so a locked stage does not touch the table.
    if (stat == MissionStat::Lock || !ChangeStage(next)) return;
    GameManager* gm = GameManager::Instance;
    if (stat == MissionStat::Completed) {
        gm->OnClickMissionRestart();
        Close();
        return;
    }
    // MissionInfo::current is set at this point, since Stat reports a locked stage without it.
    if (MissionInfo::current->GetEnergy(next) <= 0) {
        // Out of tries, this move counts towards the adverts: from 0 the counter goes to 1 and the
        // restart is free, from 2 it goes to 3 and an advert is due.
        if (global::AdsCountAdd() > 2) {
            // The next stage is already on the table, so the screen and its buttons must now refer
            // to it.
            m_iIndex = next;
            ShowButtons();
            Advert(next);  // the screen stays until the advert's reward restarts the stage
            return;
        }
        gm->OnClickMissionRestart();
        Close();
        return;
    }
    // Tries that are left carry over: a stage with 2 starts with 2, where a mission restart would
    // refill them.
    gm->MissionNextWithoutResetEnergy();
    Close();
}
