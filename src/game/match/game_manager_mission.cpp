// The match controller's missions: a try per stroke, the verdict's pause before the result screen or
// the next try, restarts (from the result screen, an advert or a change of stage) and "again".
#include <spdlog/spdlog.h>

#include "engine/core/time.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/mission_info.h"
#include "game/match/mission_ui.h"

using engine::Vector3;

namespace {

int Stage() {
    return global::iMissionPlay;
}
bool HasTries() {
    return MissionInfo::current && MissionInfo::current->IsAvailablePlay(Stage());
}

}  // namespace

bool GameManager::IsMissionPlay() const {
    return global::gameMode.iMenu == MenuMode::Mission && !m_bToolStrokes;
}

void GameManager::MissionTry() {
    if (!IsMissionPlay()) return;
    if (m_missionPanel)
        m_missionPanel->Shot();
    else if (MissionInfo::current)
        MissionInfo::current->ReduceEnergy(Stage());
}

void GameManager::TimeMissionResult(bool bSuccess) {
    StopMissionResult();
    m_missionResult = StartRoutine(MissionResultRoutine(bSuccess));
}

void GameManager::StopMissionResult() {
    if (m_missionResult) StopRoutine(m_missionResult);
    m_missionResult = 0;
}

bool GameManager::MissionResultRunning() const {
    return m_missionResult && engine::RoutineScheduler::IsRunning(m_missionResult);
}

engine::Routine GameManager::MissionResultRoutine(bool bSuccess) {
    const int stage = Stage();
    bool reward = false;
    if (bSuccess)
        reward = MissionInfo::current && MissionInfo::current->Success(stage);
    else if (HasTries())
        Show().Banner(global::GetValue("FAIL"), global::GetValue("TRY_NEED"), 0, 1.5f);
    co_await engine::WaitSeconds(3);
    m_missionResult = 0;
    if (bSuccess)
        Show().ShowMissionResult(0, stage, reward);
    else if (HasTries())
        NextPlayMission();
    else
        Show().ShowMissionResult(1, stage, false);
}

void GameManager::MissionTurnStart() {
    if (!IsMissionPlay() || m_iSuccessMission != -1) return;  // a decided stroke has its verdict running
    if (HasTries())
        NextPlayMission();
    else
        Show().ShowMissionResult(1, Stage(), false);
}

// Back to the positions before the stroke, every ball at rest.
void GameManager::RestoreMissionBalls() {
    for (int i = 0; i < 3; ++i)
        if (BallBody* b = Ball(i)) {
            if (i == 0) b->SetTrail(false);  // no streak across the table
            b->Halt();
            b->SetPosition(prePosition[static_cast<size_t>(i)]);
            b->Halt();
        }
    StartRoutine(TrailBackOn());
}

engine::Routine GameManager::TrailBackOn() {
    co_await engine::EndOfFrame();
    if (BallBody* b = Ball(0)) b->SetTrail(true);
}

void GameManager::NextPlayMission() {
    StopMissionResult();
    m_bTurnChange = false;
    m_iTurnIndex = 0;
    m_bUserMoveBall = false;
    RestoreMissionBalls();
    Controls().HideAimLines();
    Controls().AimCue(*this, 0);
    bReplay = true;  // a stroke watcher still waiting ends without passing the turn
    bRunningBall = false;
    Controls().SetInputReady(true);
}

void GameManager::MissionRestart(bool resetEnergy) {
    StopMissionResult();
    StopBallAll();
    Controls().HideAimLines();
    if (resetEnergy && MissionInfo::current) MissionInfo::current->ResetEnergy(Stage());
    if (m_missionPanel) m_missionPanel->ResetUI();
    Controls().ResetStrokeSettings();
    Show().CloseMissionResult();
    m_iSuccessMission = -1;
    if (!m_bFirstShot) return;  // the table is still as it was laid
    m_bUserMoveBall = false;
    RestoreMissionBalls();
    bReplay = true;
    bRunningBall = false;
    Controls().SetInputReady(true);
    Controls().AimCue(*this, m_iTurnIndex);
}

void GameManager::OnClickMissionRestart() {
    MissionRestart(true);
}

void GameManager::MissionNextWithoutResetEnergy() {
    MissionRestart(false);
}

void GameManager::MissionBallResetPosition() {
    if (global::gameMode.iMenu != MenuMode::Mission) return;
    StageReadResult r = LoadMissionStage(Stage() + 1);
    if (!r.data) {
        // The last good layout stays on the table rather than balls at made-up spots.
        m_strStageError = r.error;
        spdlog::error("{}", r.error);
        return;
    }
    m_strStageError.clear();
    m_missionData = *r.data;
    if (BallBody* cue = Ball(0)) cue->SetTrail(false);
    const Vector3 spots[3] = {m_missionData.ball1, m_missionData.ball2, m_missionData.ball3};
    for (size_t i = 0; i < 3; ++i) prePosition[i] = m_table ? m_table->TransformPoint(spots[i]) : spots[i];
}

bool GameManager::MissionAgainShot() {
    if (!IsMissionPlay()) return false;
    if (!m_bFirstShot) return true;
    Controls().ResetStrokeSettings();
    if (m_iSuccessMission == -1 && bRunningBall) {
        if (!HasTries()) {
            m_iSuccessMission = 0;
            Show().ShowMissionResult(1, Stage(), false);
        } else {
            NextPlayMission();
        }
    }
    return true;
}
