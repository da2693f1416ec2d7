/*
 * Connects the match controller to the parts of the scene through three adapters: one for what is
 * shown, one for the cue and its controls, and one that answers for the network in an offline
 * match. The adapters hold no state. They look up a part's current instance at the moment of the
 * call, so they keep working when a scene is reloaded, and a call to a part that is absent does
 * nothing or returns a default. Skill calls are passed on to skill_table, which is given the
 * controller or the balls it works on.
 */
#include "game/scenes/match_parts.h"

#include "engine/core/scene.h"
#include "game/localization/game_text_msg.h"
#include "game/localization/msg_popup.h"
#include "game/localization/popup_info.h"
#include "game/localization/resolution_caanvas.h"
#include "game/match/game_manager.h"
#include "game/match/table_captions.h"
#include "game/physics/angle_gage.h"
#include "game/physics/cue_controller.h"
#include "game/physics/cue_data_info.h"
#include "game/physics/my_slider.h"
#include "game/physics/push_gage.h"
#include "game/physics/skill_table.h"
#include "game/physics/spin_ui.h"
#include "game/player/my_info.h"
#include "game/screens/game_over.h"
#include "game/screens/result_mission.h"

namespace {

// Forwards what the referee wants shown. The turn banner and the text message go out through
// static hooks, so they need no instance check here.
class Show : public MatchShow {
public:
    void Banner(const std::string& t, const std::string& s, float delay, float hold) override {
        if (MsgPopup::Instance) MsgPopup::Instance->ShowMsg(t, s, delay, hold);
    }
    void QuickBanner(const std::string& t, const std::string& s, float delay, float hold) override {
        if (MsgPopup::Instance) MsgPopup::Instance->ShowQuickMsg(t, s, delay, hold);
    }
    void Caption(int iNum, engine::Vector3 pos, int iType) override {
        if (TextCusion::Instance) TextCusion::Instance->ShowText(iNum, pos, iType);
    }
    void GameMsg(int iNum, engine::Vector3 pos) override {
        if (TextGameMsg::Instance) TextGameMsg::Instance->ShowText(iNum, pos);
    }
    void TurnBanner(int kind) override { PopupInfo::evShowPopup(kind); }
    void Results(int loser) override {
        if (GameOver::Instance) GameOver::Instance->ShowResult(loser);
    }
    void Message(const std::string& text) override { GameTextMsg::OnShowMsg.Invoke(text); }
    void ShowMissionResult(int iType, int iIndex, bool bReward) override {
        if (ResultMission::Instance) ResultMission::Instance->Show(iType, iIndex, bReward);
    }
    void CloseMissionResult() override {
        if (ResultMission::Instance) ResultMission::Instance->Close();
    }
};

class Controls : public MatchControls {
public:
    // Locks or frees the three gauges for input. They are checked one by one, so a missing gauge
    // does not stop the others from being set.
    void SetInputReady(bool ready) override {
        if (MySlider::Instance) MySlider::Instance->m_bReady = ready;
        if (AngleGage::Instance) AngleGage::Instance->m_bReady = ready;
        if (PushGage::Instance) PushGage::Instance->m_bReady = ready;
    }
    void ResetCue() override {
        if (CueController* cue = CueController::Instance) {
            cue->ResetSensitive();
            cue->ResetRadius();
        }
    }
    void SelectCue(int seat) override {
        if (CueController::Instance) CueController::Instance->ChangeCue(seat);
    }
    // Points the cue at the ball it will strike, with ball 2 as the red. Without a cue or a cue
    // ball nothing happens; a missing red is passed on as null.
    void AimCue(GameManager& gm, int cueBall) override {
        CueController* cue = CueController::Instance;
        BallBody* mine = gm.Ball(cueBall);
        BallBody* red = gm.Ball(2);
        if (!cue || !mine) return;
        // Online the watcher's cue follows the shooter's records: it only learns the cue ball.
        if (gm.CheckMulti() && !gm.CheckMultiMyTrun())
            cue->FindRedBallMulti(&mine->Object().transform(), red ? &red->Object().transform() : nullptr);
        else
            cue->FindRedBall(&mine->Object().transform(), red ? &red->Object().transform() : nullptr);
    }
    bool StickMoving() override {
        return CueController::Instance && CueController::Instance->StrokeRunning();
    }
    void TimeOutCue() override {
        if (CueController::Instance) CueController::Instance->TimeOutCue();
    }
    void ResetPower() override {
        if (MySlider::Instance) MySlider::Instance->TimeOutReset();
    }
    void AdjustCue() override {
        if (CueController::Instance) CueController::Instance->SetSensitiveMode(true);
    }
    void CloseSkill() override { skill_table::CloseSelector(); }
    void ShowControls(bool show) override {
        // The layout takes a number for the view: 1 shows the controls, 0 puts them away.
        if (ResolutionCaanvas::Instance) ResolutionCaanvas::Instance->SetClickView(show ? 1 : 0);
    }
    void EndSkill(GameManager& gm) override { skill_table::End(gm); }
    void MoveBallTouch(GameManager& gm) override { gm.TouchMoveBall(); }
    // Without the gauge the middle value 50 stands in, so a caller still gets a usable number.
    int PushValue() override { return PushGage::Instance ? PushGage::Instance->m_iValue : 50; }
    void CrashBall(BallCollision& cue, BallCollision& other) override { skill_table::Crash(cue, other); }
    void StartBooster(BallCollision& cue) override { skill_table::StartBooster(cue); }
    void ArmSkill(GameManager& gm, int skill, int cueBall) override { skill_table::Arm(gm, skill, cueBall); }
    bool BrokenBall() override { return skill_table::BrokenBall(); }
    void ShardsBack(float fDuration) override { skill_table::ShardsBack(fDuration); }
    bool RestoreBroken(GameManager& gm, engine::Vector3& at) override {
        return skill_table::RestoreBroken(gm, at);
    }
    bool HideBlade() override { return skill_table::HideBlade(); }
    void ReadyCrash() override { skill_table::ReadyCrash(); }
    void RestoreShot(GameManager& gm) override {
        // The break is undone before the cue is restored; keep this order.
        skill_table::UndoBreak(gm);
        if (CueController::Instance) CueController::Instance->RestoreReplay(gm);
    }
    int EquippedCueTime() override {
        // Without player data, cue 0 is used.
        const int cue = MyInfo::current ? MyInfo::current->Info.iCurrentCue : 0;
        // The index is checked at both ends before the table is read: -1 or kCount gives 0, that
        // is, no extra time, instead of reading outside the array.
        return cue >= 0 && cue < CueDataInfo::kCount ? CueDataInfo::cues[cue].iTime : 0;
    }
    void LoadMenu() override { engine::SceneManager::LoadScene("Menu"); }
    // Puts the angle, the push and the spin back to their starting values, again one by one.
    void ResetStrokeSettings() override {
        if (AngleGage::Instance) AngleGage::Instance->InitAngle();
        if (PushGage::Instance) PushGage::Instance->InitPush();
        if (SpinUI::Instance) SpinUI::Instance->OnEndTurn();
    }
    void HideAimLines() override {
        if (CueController::Instance) CueController::Instance->HideAllLines();
    }
};

// For a match on one machine: the clock is run here and every turn counts as one's own. The
// remaining calls are empty, because there is nobody to report to.
class Offline : public MatchLink {
public:
    bool OwnsMatchClock() override { return true; }
    bool IsMine() override { return true; }
    void RecordHit(int, int, int, int, engine::Vector3, engine::Vector3) override {}
    void OnlineTimeOut(GameManager&) override {}
    void LeaveRoom(GameManager&) override {}
    void MissionNextTurn(GameManager&) override {}
};

}  // namespace

MatchShow& SceneShow() {
    // Made on the first call and kept until the program ends, so a controller may hold its address
    // across scene loads. As the adapter has no state, sharing one between matches carries nothing
    // over.
    static Show show;
    return show;
}

MatchControls& SceneControls() {
    static Controls controls;
    return controls;
}

MatchLink& OfflineLink() {
    static Offline link;
    return link;
}
