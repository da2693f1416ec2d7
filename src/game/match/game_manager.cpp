/*
 * Sets up a match, steps the physics and keeps the match clock. Awake fixes the time step and
 * loads the game data; Start runs GameInit, which resets the match, lays the balls and, outside
 * the online menu, goes on to SettingGame for the banner and the first turn. The balls must be
 * laid first, because SettingGame reads the stage error that laying a mission leaves behind. While
 * m_bReady is true, Update does nothing and the clock stands still. StopBallAll clears the contact
 * lists and counts, so that each stroke is judged on its own.
 */
#include "game/match/game_manager.h"

#include <spdlog/spdlog.h>

#include <cstdio>

#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_scene.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/match/table_world.h"
#include "game/player/game_data.h"

using engine::Vector3;

GameManager::GameManager() {
    HitList.reserve(64);
}

void GameManager::Awake() {
    // Display and physics: the ball tuning depends on these exact values.
    if (engine::Application* app = engine::Application::Current()) app->targetFrameRate = 60;
    engine::Time::SetFixedDeltaTime(TableWorld::kStep);
    engine::physics::PhysicsScene::Get().Configure(TableWorldSettings());
    GameData::LoadAll();
    m_bReady = true;
    m_bFirstShot = false;
    m_originMultiType = global::gameMode.iType;
    m_bReadyMulti = {false, false};
    m_bRematchMulti = {false, false};
    m_bRoomExitPlayer = false;
}

void GameManager::Start() {
    GameInit();
    // Has an effect only in the online menu: there the balls stay hidden until ShowBall(true),
    // while local balls are visible from the start.
    ShowBall(false);
}

// The world is stepped here and nowhere else, one fixed step at a time.
void GameManager::FixedUpdate() {
    engine::physics::PhysicsScene::Get().Simulate(engine::Time::fixedDeltaTime());
    ++m_iPhysicsSteps;
}

// Practice while waiting for an opponent runs under the Multi menu but counts as local play, so
// its records go to the tap and not to the link.
bool GameManager::CheckMulti() const {
    return global::gameMode.iMenu == MenuMode::Multi && !global::gameMode.bWaitingPractice;
}

void GameManager::RecordAction(int iAction, float fValue, bool bChange) {
    if (CheckMulti())
        Link().RecordAction(iAction, fValue, bChange);
    else if (m_tap)
        m_tap->RecordAction(iAction, fValue, bChange);
}

void GameManager::RecordHit(int iAct, int type, int otherType, int iCushionType, Vector3 point) {
    if (CheckMulti())
        Link().RecordHit(iAct, type, otherType, iCushionType, point, {});
    else if (m_tap)
        m_tap->RecordHit(iAct, type, otherType, iCushionType, point);
}

void GameManager::GameInit() {
    global::bTimeOut = false;
    m_bRoomExitPlayer = false;
    m_bReady = true;
    m_bFirstShot = false;
    m_iTurnIndex = 0;
    global::ClearMatch();
    global::iInning = 1;
    if (m_txtInning) m_txtInning->text = std::to_string(global::iInning);
    // StopBallAll resets this many balls, so ball 3 is left alone outside four-ball.
    m_iBallCount = global::gameMode.iMode == GameMode::FourBall ? 4 : 3;
    InitializeBalls();
    if (global::gameMode.iMenu != MenuMode::Multi) {
        m_bReady = false;
        if (m_multiPanel) m_multiPanel->SetActive(false);
        SettingGame();
    } else {
        m_bReady = true;
        if (m_multiPanel) m_multiPanel->SetActive(true);
        if (m_Launcher) m_Launcher->SetActive(true);
    }
}

void GameManager::InitializeBalls() {
    m_bHitball = false;
    m_bCameraRotation = false;
    m_bTurnChange = false;
    m_iTurnIndex = 0;
    iHitCusionCount = 0;
    iHitBallTotal = 0;
    m_iSuccess = -1;
    m_iSuccessMission = -1;

    const GameModeData& mode = global::gameMode;
    auto place = [this](int i, float x, float z) {
        if (BallBody* b = Ball(i)) {
            b->Object().SetActive(true);
            b->ShowShadow(true);
            b->SetPosition({x, kBallY, z});
        }
    };
    auto hide = [this](int i) {
        if (BallBody* b = Ball(i)) {
            b->ShowShadow(false);
            b->Object().SetActive(false);
        }
    };

    // Tested before the ball game, so a mission is laid from its stage file whatever iMode says.
    if (mode.iMenu == MenuMode::Mission) {
        LayMissionStage();
        hide(3);
    } else if (mode.iMode == GameMode::FourBall) {
        place(0, -5, -1.25f);
        place(1, 7.5f, 0);
        place(2, 5, 0);
        place(3, -5, 0);
    } else if (mode.iMenu == MenuMode::Practice) {
        place(0, -5, -1.25f);
        place(1, -5, 0);
        place(2, 5, 0);
        hide(3);
    } else if (global::iMyIndex == 0) {
        // Online three-ball: seat 0 draws the line-up, seat 1 receives it over the network.
        engine::Random& rnd = engine::Random::Shared();
        // Each draw moves a ball sideways by steps of 1.25 while its x stays fixed: -1 puts it at
        // z = -1.25, 0 on the middle line.
        const int a = rnd.Range(-1, 2), b = rnd.Range(-1, 2), c = rnd.Range(-1, 2);
        place(0, -5, 1.25f * a);
        place(1, 0, 1.25f * b);
        place(2, 5, 1.25f * c);
        hide(3);
    } else {
        hide(3);
    }

    for (BallBody* b : balls)
        if (b) b->SetBallScale();
}

// The mission row: the stage file of the stage being played. A missing or broken file leaves an empty
// table and says why, rather than laying balls at made-up spots.
void GameManager::LayMissionStage() {
    // iMissionPlay counts from 0 and the stages from 1, so 0 loads stage 1.
    const int stage = global::iMissionPlay + 1;
    StageReadResult r = LoadMissionStage(stage);
    if (!r.data) {
        m_strStageError = r.error;
        m_missionData = {};
        spdlog::error("{}", r.error);
        for (int i = 0; i < 3; ++i)
            if (BallBody* b = Ball(i)) {
                b->ShowShadow(false);
                b->Object().SetActive(false);
            }
        return;
    }
    // An error kept from an earlier broken stage would make SettingGame refuse this good one.
    m_strStageError.clear();
    m_missionData = *r.data;
    const Vector3 spots[3] = {m_missionData.ball1, m_missionData.ball2, m_missionData.ball3};
    for (int i = 0; i < 3; ++i) {
        BallBody* b = Ball(i);
        if (!b) continue;
        b->Object().SetActive(true);
        b->ShowShadow(true);
        // Held kinematic until ReleaseMissionBalls runs at the end of the frame, so the physics
        // does not move the balls while they are being placed.
        b->SetKinematic(true);
        // The cue ball's trail is off during the move, or the jump to the new spot could be drawn
        // as a streak.
        if (i == 0) b->SetTrail(false);
        // Stage spots are relative to the table. Without a table they are taken as world
        // positions.
        b->SetPosition(m_table ? m_table->TransformPoint(spots[i]) : spots[i]);
    }
    MissionBallResetPosition();
    StartRoutine(ReleaseMissionBalls());
}

// The counterpart of LayMissionStage: waits for the end of the frame, then gives the balls back to
// the physics and the cue ball its trail.
engine::Routine GameManager::ReleaseMissionBalls() {
    co_await engine::EndOfFrame();
    for (int i = 0; i < 3; ++i)
        if (BallBody* b = Ball(i)) {
            b->SetKinematic(false);
            if (i == 0) b->SetTrail(true);
        }
}

void GameManager::SettingGame() {
    float fDelay = 3;
    const GameModeData& mode = global::gameMode;
    auto banner = [this](const std::string& title, const std::string& sub, float delay, float hold) {
        Show().Banner(title, sub, delay, hold);
    };
    if (mode.iMenu == MenuMode::Mission && !m_strStageError.empty()) {
        // No layout, no play: the table stays empty and says why; the progress is untouched.
        if (m_TimeObj) m_TimeObj->SetActive(false);
        const std::string n = std::to_string(global::iMissionPlay + 1);
        const std::string notice = referee::Format(global::GetValue("MISSION_STAGE_BROKEN"), {n});
        Show().Message(notice);
        Show().Banner(referee::Format(global::GetValue("STAGE"), {n}), notice, 0, 8);
        bStart = false;
        // Nothing is rolling, but IsEnableCue refuses a stroke while this is set. The return below
        // also skips TimeChangeTurn, so no turn is started on the empty table.
        bRunningBall = true;
        Controls().SetInputReady(false);
        return;
    }
    if (mode.iMenu == MenuMode::Mission) {
        if (m_TimeObj) m_TimeObj->SetActive(false);
        std::string title = global::GetValue("STAGE");
        const std::string n = std::to_string(global::iMissionPlay + 1);
        // Replaces the three characters of the first mark only. With iMissionPlay at 4 it becomes
        // 5; a text without the mark is shown as it is.
        if (auto at = title.find("{0}"); at != std::string::npos) title.replace(at, 3, n);
        banner(title, global::GetValue("MISSION_START"), 0, 2.5f);
        if (m_missionUI) m_missionUI->SetActive(true);
    } else if (mode.iMenu == MenuMode::Practice) {
        banner(global::GetValue("PRACTICE"), global::GetValue("START"), 0, 2.5f);
    } else if (mode.iMenu == MenuMode::Multi) {
        fDelay = 1;
        // GameInit does not call SettingGame online, so this branch serves other callers. Waiting
        // practice clears m_bReady itself, which lets Update run.
        if (mode.bWaitingPractice) {
            banner(global::GetValue("WAIT"), global::GetValue("PARACTICE_START"), 0, 2.5f);
            m_bReady = false;
            fDelay = 3;
        }
    }
    global::bTimeOut = false;
    bStart = true;
    bReplay = false;
    // Set before any ball moves, so that IsEnableCue refuses a stroke during the opening banner.
    bRunningBall = true;
    Controls().SetInputReady(false);
    if (!m_bToolStrokes) TimeChangeTurn(fDelay, true);
}

void GameManager::ShowBall(bool show) {
    if (global::gameMode.iMenu != MenuMode::Multi) return;
    for (int i = 0; i < 3; ++i)
        if (BallBody* b = Ball(i)) {
            b->SetVisible(show);
            b->ShowShadow(show);
        }
    if (BallBody* b = Ball(3)) {
        if (global::gameMode.iMode == GameMode::FourBall) {
            b->SetVisible(show);
        } else {
            // Three-ball has no ball 3, so it is switched off even when the others are being
            // shown.
            b->ShowShadow(false);
            b->Object().SetActive(false);
        }
    }
}

// Minutes do not roll over into hours: 75 gives "01:15" and 3600 gives "60:00".
std::string GameManager::FormatClock(int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

void GameManager::Update() {
    if (m_bReady) return;
    // Only the side that owns the clock counts the seconds; the other is told them through
    // SetGameClock.
    if (Link().OwnsMatchClock()) {
        m_fGameTime += engine::Time::deltaTime();
        if (m_fGameTime >= 1) {
            m_fGameTime = 0;
            ++m_iTimeCount;
            if (m_txtGameTime) m_txtGameTime->text = FormatClock(m_iTimeCount);
        }
    }
    if (m_bUserMoveBall) Controls().MoveBallTouch(*this);
}

void GameManager::LateUpdate() {
    if (engine::Input::GetBackKeyUp() && m_popupExit) m_popupExit->SetActive(!m_popupExit->activeSelf());
}

// ---------------------------------------------------------------------------------------------------------
// Referee entry points.

void GameManager::HitBallAll() {
    // Both balls of a kiss report it, so one kiss adds 2.
    ++iHitBallTotal;
}

void GameManager::ShowEff(int iNum, Vector3 pos) {
    if (iNum < 0 || iNum >= static_cast<int>(m_eff.size()) || !m_eff[iNum]) return;
    GameObject* e = m_eff[iNum];
    // Switched off and on again so that an effect still active from an earlier contact is enabled
    // anew at the new spot. Its height is fixed at 3, whatever pos.y is.
    e->SetActive(false);
    e->transform().SetPosition({pos.x, 3, pos.z});
    e->SetActive(true);
}

void GameManager::SkillEnd() {
    // Called before the two fields are cleared, so the controls, which are handed this controller,
    // can still see which skill was armed.
    Controls().EndSkill(*this);
    m_bSkill = false;
    m_iSKillIndex = -1;
}

// Makes the table ready for the next stroke. It leaves m_verdict alone, which is why
// ContactLog::BeginStroke calls StartVerdict after it.
void GameManager::StopBallAll() {
    SkillEnd();
    Controls().ResetCue();
    Controls().ReadyCrash();
    for (int i = 0; i < m_iBallCount; ++i)
        if (BallBody* b = Ball(i)) b->InitBall();
    HitList.clear();
    m_contactLog.clear();
    iHitCusionCount = 0;
    iHitBallTotal = 0;
    m_iSuccess = -1;
}
