// The match controller's turn flow: the start of a stroke, the stroke watcher, the turn start, passing
// the turn, the shot clock's time-out, the end of the match, the camera flip and leaving.
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/core/snd_ui.h"
#include "game/match/game_manager.h"
#include "game/match/game_right_menu.h"
#include "game/match/player_info.h"
#include "game/match/time_limit.h"

using engine::Vector3;

namespace {

void ShowInning(GameManager& gm) {
    if (gm.m_txtInning) gm.m_txtInning->text = std::to_string(global::iInning);
}

// Gives the kind MatchShow::TurnBanner takes: with iMyIndex 0, seat 0 gives 1 and seat 1 gives 2.
// Kind 3 is passed directly by Timeout.
int Banner(int seat) {
    return seat == global::iMyIndex ? 1 : 2;
}

}  // namespace

PlayerInfo* GameManager::Panel(int seat) const {
    return seat == 0 || seat == 1 ? m_PlayerInfo[static_cast<size_t>(seat)] : nullptr;
}

// Missing and inactive balls count as resting, so only a ball in play that is still awake holds up
// the end of a stroke.
bool GameManager::BallsResting() const {
    for (int i = 0; i < m_iBallCount; ++i)
        if (BallBody* b = Ball(i); b && b->Object().activeSelf() && !b->IsSleep()) return false;
    return true;
}

void GameManager::OnShoot(float fPower) {
    if (m_rightMenu) {
        m_rightMenu->OnGetSensitive(false);
        if (global::gameMode.iMenu == MenuMode::Practice) m_rightMenu->OnStaticMove(false);
    }
    m_bFirstShot = true;
    // Online the cue records the stroke before it calls this; a local game records it here.
    if (!CheckMulti() && m_tap) m_tap->RecordAction(1, fPower, false);
    Sound().PlaySnd(SNDUI::SHOT, 1);
    if (global::gameMode.iMenu == MenuMode::Mission) {
        m_iSuccessMission = -1;
        MissionTry();
    }
    if (m_bSkill) {
        Sound().PlayVoice(SNDUI::KIHAP_STRONG, m_iTurnIndex, 1);
        Sound().Vibrate(2);
    } else if (fPower >= 8) {
        Sound().PlayVoice(SNDUI::KIHAP, m_iTurnIndex, 1);
        Sound().Vibrate(2);
    } else {
        // Below 8 the shout's last argument follows the power: 6 passes 0.5, while anything from 8
        // up passes the full 1.
        Sound().PlayVoice(SNDUI::KIHAP, m_iTurnIndex, fPower / 12);
        Sound().Vibrate(1);
    }
    Controls().CloseSkill();
    // The run of contacts belongs to this stroke alone: a ball touched by an earlier stroke of the same
    // turn must not spare this one the four-ball penalty.
    m_bHitball = false;
    StartVerdict();
    evOnShoot.Invoke();
    bReplay = false;
    // From here until TurnStart clears it, this flag makes Timeout return at once, so the shot
    // clock cannot end a turn whose balls are rolling.
    bRunningBall = true;
    Controls().SetInputReady(false);
    ++m_iStrokes;
    // A local game watches each stroke itself. Online only the device whose seat is on turn does,
    // so the stroke's end is recorded once and not by both sides.
    const bool watcher = !CheckMulti() || m_iTurnIndex == global::iMyIndex;
    if (CheckMulti()) StartReplayedStroke();
    if (watcher) StartRoutine(WatchStroke());
}

// Waits for the table to come to rest, then ends the stroke. Online it only records the decision.
// Locally it settles the skill, judges the stroke and starts the next turn through TimeChangeTurn.
engine::Routine GameManager::WatchStroke() {
    fTime = engine::Time::time();
    // Remembered so that a ball placement made during the wait can be noticed: if the count was 3
    // and is 4 at rest, the watcher stops without ending the turn.
    const int placements = m_iPlacements;
    bStart = true;
    // The turn passes unless this flag has been cleared by the time it is recorded or TurnStart
    // reads it.
    m_bTurnChange = true;
    // Without this pause the rest test could succeed before the stroke has set a ball moving.
    co_await engine::WaitSeconds(0.1f);
    co_await engine::WaitUntil([this] { return BallsResting(); });
    bStart = false;
    if (m_bUserMoveBall || m_iPlacements != placements) co_return;
    if (CheckMulti()) {
        // The shooter's last record carries its decision; both devices end the shot in MultiTurnEnd.
        // A short stroke rests before the stick is withdrawn: the record waits for it, or the watcher's
        // stick would stay where the last record left it.
        co_await engine::WaitUntil([this] { return !Controls().StickMoving(); });
        Link().RecordAction(100, 0, m_bTurnChange);
        co_return;
    }
    RecordAction(100, 0, m_bTurnChange);

    co_await SkillStrokeEnd();
    const float wait = JudgeStrokeEnd();
    if (wait > 0) co_await engine::WaitSeconds(wait);
    if (global::gameMode.iMode == GameMode::FourBall) co_await engine::NextFrame();
    StopBallAll();
    // A replay gives the input back to the same seat. It raises no OnEndTurn and starts no turn,
    // so innings and seats stay as they were.
    if (bReplay) {
        bReplay = false;
        bRunningBall = false;
        Controls().SetInputReady(true);
        co_return;
    }
    OnEndTurn.Invoke();
    TimeChangeTurn(0, false);
}

void GameManager::TimeChangeTurn(float fDelay, bool bFirst) {
    StartRoutine(TurnStart(fDelay, bFirst));
}

// Brings the match from the end of one turn to the moment the next seat may shoot. The game can
// end during any of the waits, hence the repeated m_bGameOver checks before the table is touched
// again.
engine::Routine GameManager::TurnStart(float fDelay, bool bFirst) {
    if (fDelay > 0) co_await engine::WaitSeconds(fDelay);
    global::bTimeOut = false;
    const GameModeData& mode = global::gameMode;
    if (bFirst) {
        // Seat 0 is already in its first inning, while seat 1 is counted when the turn reaches it:
        // ChangeTurn raises 0 to 1 on the first pass, and seat 0 goes to 2 when the turn comes
        // back.
        global::score[0].iInning = 1;
        global::score[1].iInning = 0;
        if (mode.iMenu != MenuMode::Mission) {
            Show().TurnBanner(Banner(m_iTurnIndex));
            co_await engine::WaitSeconds(0.7f);
            Controls().SelectCue(m_iTurnIndex);
            if (mode.iMenu == MenuMode::Multi && !mode.bWaitingPractice) {
                Link().HandOverCue(*this);
                Link().StartShotStream(*this, true);
                m_bReady = false;
            }
            ShowBall(true);
        }
    }
    if (m_bGameOver) co_return;

    // Solo play counts its inning here and then clears the flag, because ChangeTurn below would
    // otherwise pass the turn to seat 1 outside practice mode.
    if (mode.iType == GameType::SingleMode) {
        if (m_bTurnChange) {
            ++global::iInning;
            ShowInning(*this);
            global::score[static_cast<size_t>(m_iTurnIndex)].iGetScore = 0;
            if (PlayerInfo* p = Panel(0)) p->SingleEndTurn();
        }
        m_bTurnChange = false;
        m_iTurnIndex = 0;
    }
    if (mode.iType == GameType::Mission) {
        m_bTurnChange = false;
        m_iTurnIndex = 0;
        // Only a mission's first turn goes on to the aiming below; later ones are handed to the
        // link and end here.
        if (!bFirst) {
            MissionTurnStart();
            Link().MissionNextTurn(*this);
            co_return;
        }
    }

    // This may switch m_iTurnIndex, so everything after it means the new seat. m_bTurnChange
    // itself is left alone and still tells whether the turn passed.
    ChangeTurn(m_bTurnChange);
    if (m_bTurnChange) {
        if (CheckMulti()) {
            // The new seat's own cue, in its hands, before its stroke is recorded.
            Controls().SelectCue(m_iTurnIndex);
            Link().HandOverCue(*this);
            co_await engine::WaitSeconds(0.1f);
            Link().StartShotStream(*this, true);
        }
        co_await engine::WaitSeconds(1);
    } else if (CheckMulti() && !bFirst) {
        Link().StartShotStream(*this, false);
    }
    if (m_bGameOver) co_return;

    evOnChangeCueBall.Invoke(m_iTurnIndex);
    Controls().AimCue(*this, m_iTurnIndex);
    // Input opens only after the cue has been aimed, and from here a time-out counts again.
    bRunningBall = false;
    Controls().SetInputReady(true);
    ++m_iTurnsStarted;
}

// Settles the seat that is leaving and moves to the other. A seat with no point in its turn loses
// 5 energy and is marked with a miss. The shared inning rises only when seat 1 hands back to seat
// 0, so two turns make one inning.
void GameManager::ChangeTurn(bool bTurnChange) {
    if (m_bPracticeMode) {
        m_iTurnIndex = 0;
    } else if (bTurnChange) {
        const int seat = m_iTurnIndex;
        Score& s = global::score[static_cast<size_t>(seat)];
        if (s.iGetScore < 1) {
            if (PlayerInfo* p = Panel(seat)) p->DamageEnergy(5);
            global::SetMissBall(seat);
        }
        s.iGetScore = 0;
        if (seat == 1) {
            m_iTurnIndex = 0;
            ++global::iInning;
            ShowInning(*this);
        } else {
            m_iTurnIndex = 1;
        }
        ++global::score[static_cast<size_t>(m_iTurnIndex)].iInning;
        Show().TurnBanner(Banner(m_iTurnIndex));
        Sound().PlaySnd(SNDUI::CHANGE, 1);
    }
    // Cleared even when the same seat plays on.
    m_bHitball = false;
}

// Ignored once the game is over or while balls run. A local time-out sets bRunningBall itself, so
// a second call during its two-second wait does nothing.
void GameManager::Timeout() {
    if (m_bGameOver || bRunningBall) return;
    global::bTimeOut = true;
    Controls().ShowControls(true);
    if (CheckMulti()) {
        Link().OnlineTimeOut(*this);
        return;
    }
    Show().TurnBanner(3);
    Controls().CloseSkill();
    TimeOutWork();
}

void GameManager::TimeOutWork() {
    StartRoutine(TimeOutRoutine());
}

// Ends a turn without a stroke: nothing is judged, the turn is marked as passing, and it then
// leaves through OnEndTurn and TimeChangeTurn as a finished stroke does.
engine::Routine GameManager::TimeOutRoutine() {
    bStart = true;
    bReplay = false;
    bRunningBall = true;
    Controls().SetInputReady(false);
    Controls().ResetPower();
    Controls().TimeOutCue();
    OnTimeOut.Invoke();
    ++m_iTimeOuts;
    co_await engine::WaitSeconds(2);
    m_bTurnChange = true;
    StopBallAll();
    OnEndTurn.Invoke();
    TimeChangeTurn(0, false);
}

void GameManager::GameOver(int iLoserIndex) {
    for (PlayerInfo* p : m_PlayerInfo)
        if (p && p->m_TimeLimit) p->m_TimeLimit->StopTime();
    SetTimeScale(1);
    if (CheckMulti()) {
        Link().StopShotStream();
        m_bMultiShot = false;  // a shot cut short by the end has no end of its own
    }
    // Set before the results appear; a TurnStart still waiting sees it and stops before giving the
    // input back.
    m_bGameOver = true;
    m_iLoserIndex = iLoserIndex;
    Show().Results(iLoserIndex);
}

// The fixed step shrinks with the scale, so 0.5 gives half of TableWorld::kStep and the ratio
// between the two stays constant. Change the time scale through here to keep them matched.
void GameManager::SetTimeScale(float scale) {
    engine::Time::SetTimeScale(scale);
    engine::Time::SetFixedDeltaTime(TableWorld::kStep * scale);
}

// Half a degree of tolerance on both sides of zero: a yaw of 359.8 is 0.2 away from 360 and counts
// as unflipped, while 180 counts as flipped.
bool GameManager::IsCameraFlipped() const {
    if (!m_mainCamera) return false;
    const float yaw = m_mainCamera->localEulerAngles().y;
    return std::fabs(yaw) > 0.5f && std::fabs(yaw - 360) > 0.5f;
}

void GameManager::OnClickCameraRotation() {
    if (m_bCameraRotation || !m_mainCamera) return;
    // Blocks further clicks during the swing, as a second routine would take a half-turned pose
    // for its start.
    m_bCameraRotation = true;
    StartRoutine(CameraRotation());
}

engine::Routine GameManager::CameraRotation() {
    engine::Transform* cam = m_mainCamera;
    const engine::Quaternion from = cam->localRotation();
    const Vector3 e = cam->localEulerAngles();
    const engine::Quaternion to = engine::Quaternion::Euler(e.x, IsCameraFlipped() ? 0.0f : 180.0f, e.z);
    const Vector3 p = cam->localPosition();
    // The camera swings to the other end of the table: x and y stay, z goes to its mirror.
    const Vector3 target{p.x, p.y, -p.z};
    float t = 0;
    while (t < 1) {
        co_await engine::NextFrame();
        if (!m_mainCamera) co_return;
        // Progress grows by 5 per second, so the swing takes about 0.2 seconds of game time; the
        // cap keeps a long frame from overshooting.
        t = std::min(1.0f, t + 5 * engine::Time::deltaTime());
        cam->SetLocalRotation(engine::Quaternion::Slerp(from, to, t));
        cam->SetLocalPosition(Vector3::Lerp(p, target, t));
    }
    // The exact end pose is written last, so repeated flips gather no rounding error.
    cam->SetLocalRotation(to);
    cam->SetLocalPosition(target);
    m_bCameraRotation = false;
}

void GameManager::OnClickAdjust() {
    Controls().AdjustCue();
}

void GameManager::OnClickExit() {
    GoTitle();
}

void GameManager::Rematch() {
    SetTimeScale(1);
    engine::SceneManager::LoadScene("Game");
}

void GameManager::GoTitle() {
    // The room is left first, while the match and its scene still exist.
    if (global::gameMode.iMenu == MenuMode::Multi) Link().LeaveRoom(*this);
    SetTimeScale(1);
    Controls().LoadMenu();
}
