// The match controller of the "Game" scene: physics world settings and stepping, the table set-up for
// every menu and ball game, the match clock, the exit panel on the back key, the referee's entry points
// that the balls report their contacts to, the turn flow, and the applying of the referee's verdicts.
//
// Everything outside the match it reaches through its seams (match_seams.h): until the scene builder
// hands it the real ones, its own MatchRecorder takes every call.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/singleton.h"
#include "engine/core/transform.h"
#include "game/core/table_geometry.h"
#include "game/match/ball_body.h"
#include "game/match/match_recorder.h"
#include "game/match/match_seams.h"
#include "game/match/mission_stage_data.h"
#include "game/match/rules.h"

namespace engine {
class Text;
class Light;
}  // namespace engine
class PlayerInfo;
class GameRightMenu;
class MissionUI;

class GameManager : public engine::Single<GameManager> {
public:
    using Vector3 = engine::Vector3;
    using GameObject = engine::GameObject;

    static constexpr float kBallY = TableGeometry::kBallY;

    GameManager();

    // Scene references.
    std::vector<BallBody*> balls;          // index = ball number; each ball's Type() equals its index
    engine::Transform* m_table = nullptr;  // the balls' table: stage layouts are relative to it
    std::array<GameObject*, 5> m_eff{};    // 0 ball contact, 1 first touch, 2 cushion, 3 score, 4 broken
    engine::Text* m_txtEff = nullptr;
    engine::Text* m_txtInning = nullptr;
    engine::Text* m_txtGameTime = nullptr;
    GameObject* m_popupExit = nullptr;
    GameObject* m_multiPanel = nullptr;
    GameObject* m_Launcher = nullptr;
    GameObject* m_TimeObj = nullptr;
    GameObject* m_missionUI = nullptr;
    MissionUI* m_missionPanel = nullptr;  // on m_missionUI
    bool m_bPracticeMode = false;
    std::array<PlayerInfo*, 2> m_PlayerInfo{};  // seat panels, by seat
    engine::Transform* m_mainCamera = nullptr;  // turned by the camera flip
    GameRightMenu* m_rightMenu = nullptr;       // its buttons are tinted back when a stroke starts

    // Events.
    engine::Event<> evOnShoot;
    engine::Event<bool> evOnMove;
    engine::Event<int> evOnChangeCueBall;
    engine::Event<> OnEndTurn;
    engine::Event<> OnTimeOut;

    // State before the last stroke (ball placement and replay).
    std::array<Vector3, 4> prePosition{};
    Vector3 preCuePos, preCueRot, preSpin, preSpinUI, preAngle;
    float preAngleUI = 0, prePush = 0;

    // Stroke state.
    bool bStart = false;
    float fTime = 0;
    bool bReplay = false;
    bool bRunningBall = false;
    int iHitCusionCount = 0;
    int iHitBallTotal = 0;
    std::vector<int> HitList;  // ball number per cue-ball contact, ContactCode::kCushion per cushion
    // The same contacts with where and when (game seconds) they happened, and the cushion's kind.
    struct LoggedContact {
        int code;
        int cushion;  // 1 long, 2 short; 0 for a ball
        Vector3 pos;
        double time;
    };
    std::vector<LoggedContact> m_contactLog;
    int m_iSuccess = -1;
    bool m_bSkill = false;
    int m_iSKillIndex = -1;
    bool m_bFirstHitBall = false;
    bool m_bFirstShot = false;
    bool m_bHitball = false;
    bool m_bLastCusion = false;

    // Hand placement (game_manager_placement.cpp).
    bool m_bUserMoveBall = false;
    bool bUseMoveBall() const { return m_bUserMoveBall; }
    bool isObjectTouched = false;
    int m_iPlacements = 0;  // times placement was switched; a stroke it cut short is not judged
    BallBody* m_TochTargetBall = nullptr;
    Vector3 touchOffset;
    engine::Transform* m_space = nullptr;  // its position and scale bound the placement area in x and z
    void SetMoveBall();
    void TouchMoveBall();  // every frame while placing: the first touch picks, drags and lets go
    void TouchBallDown(engine::Vector2 screenPos);
    void TouchCheckBall(engine::Vector2 screenPos);
    void TouchBallUp() { isObjectTouched = false; }
    int CueBallIndex() const;  // the first ball flagged as cue ball, 0 if none

    // "Again" (game_manager_again.cpp): the table and the cue as they were before the last stroke.
    void OnClickAgainShot();

    // Skills (game_manager_skill.cpp).
    engine::Light* m_light = nullptr;  // the table lamp, blinked when a skill is armed
    engine::Color m_preLineColor = engine::Color::white();
    void OnClickSkill(int iSKillIndex);
    void TimeIntensity(float fDuration, int count);

    // Match state.
    int m_iTurnIndex = 0;
    bool m_bTurnChange = false;
    bool m_bCameraRotation = false;
    float m_fGameTime = 0;
    int m_iTimeCount = 0;
    int m_iLoserIndex = -1;
    bool m_bGameOver = false;
    int m_iBallCount = 3;
    MissionStageData m_missionData;
    std::string m_strStageError;  // why the last stage file could not be laid out; empty when it was
    int m_iSuccessMission = -1;
    bool m_bReady = true;
    int m_originMultiType = 0;
    std::array<bool, 2> m_bReadyMulti{};
    std::array<bool, 2> m_bRematchMulti{};
    bool m_bRoomExitPlayer = false;
    int64_t m_iPhysicsSteps = 0;  // steps this controller made the world take

    // A tool plays the strokes itself: the match's own turn start stays out of the way.
    bool m_bToolStrokes = false;

    // The seams. Use() swaps in the parts given and keeps the others.
    void Use(const MatchSeams& seams);
    MatchShow& Show() const { return *m_seams.show; }
    SoundOut& Sound() const { return *m_seams.sound; }
    MatchLink& Link() const { return *m_seams.link; }
    MatchControls& Controls() const { return *m_seams.controls; }
    // The controller's own headless parts (what it did while no real part was handed to it).
    MatchRecorder& Recorder() { return m_recorder; }
    // The stroke's records: the link's online, the tap's (when one is given) in a local match.
    void UseTap(StrokeTap* tap) { m_tap = tap; }
    StrokeTap* Tap() const { return m_tap; }
    void RecordAction(int iAction, float fValue, bool bChange);
    void RecordHit(int iAct, int type, int otherType, int iCushionType, Vector3 point);

    // The referee's verdict of the current stroke.
    StrokeVerdict m_verdict;
    RefereeMode Mode() const;
    void StartVerdict();     // a stroke starts: nothing decided
    float JudgeStrokeEnd();  // the balls have stopped; returns how long the turn flow waits

    // Operations.
    void GameInit();
    void InitializeBalls();
    void SettingGame();
    void ShowBall(bool show);
    // No stroke while the balls run, a ball is placed by hand, or the grow skill still holds the table
    // (a stroke then would be swallowed by the held balls).
    bool IsEnableCue() const { return !bRunningBall && !m_bUserMoveBall && !BallsGrowing(); }
    bool BallsGrowing() const;
    bool CheckMulti() const;
    // Balls 0..2, or 0..3 in four-ball.
    int BallsInPlay() const { return m_iBallCount; }
    BallBody* Ball(int i) const { return i >= 0 && i < static_cast<int>(balls.size()) ? balls[i] : nullptr; }

    // Referee entry points: the contact log, judged by the referee, the verdicts applied.
    void OnHitBall(int type, Vector3 pos);
    void OnHit4BallRule(int type, Vector3 pos);
    void OnHitCusion(Vector3 pos, int iType);
    void HitBallAll();
    void ShowEff(int iNum, Vector3 pos);
    void StopBallAll();
    void SkillEnd();

    // The seat panels.
    PlayerInfo* Panel(int seat) const;
    bool BallsResting() const;

    // Turns and the end of the match.
    void OnShoot(float fPower);
    void TimeChangeTurn(float fDelay, bool bFirst);
    void ChangeTurn(bool bTurnChange);
    void Timeout();
    void TimeOutWork();
    void GameOver(int iLoserIndex);
    void SetTimeScale(float scale);
    void OnClickCameraRotation();
    bool IsCameraFlipped() const;  // the camera's yaw is not 0
    void OnClickAdjust();
    void OnClickExit();
    void GoTitle();
    void Rematch();  // a local game again: the Game scene loads anew
    int m_iStrokes = 0, m_iTurnsStarted = 0, m_iTimeOuts = 0;  // counted for tools and tests

    // Missions (game_manager_mission.cpp). The stage played is global::iMissionPlay.
    void MissionTry();                      // a stroke spends a try
    void TimeMissionResult(bool bSuccess);  // the verdict: 3 s, then the result or another try
    void StopMissionResult();               // every reset and restart cancels a running verdict
    bool MissionResultRunning() const;
    void MissionTurnStart();               // the balls stopped with the stroke undecided
    void NextPlayMission();                // another try on the same layout
    void OnClickMissionRestart();          // full tries and the layout again
    void MissionNextWithoutResetEnergy();  // the layout again, the tries as they are
    void MissionBallResetPosition();       // the next restore lays out global::iMissionPlay's stage
    bool MissionAgainShot();               // "again" during a try; false outside missions
    bool IsMissionPlay() const;

    // The clock as shown: "mm:ss".
    static std::string FormatClock(int seconds);

    // The online match (game_manager_online.cpp).
    bool CheckMultiMyTrun() const;
    void TakeMasterClient(int actor);
    void TakeOverBall(int actor);
    void MultiHitBall(int iBall1, int iBall2, Vector3 point);
    void MultiHitCushion(int iBall, int iType, Vector3 point);
    void MultiSetupBallPos();
    void MuliBallInitPos(int a, int b, int c);
    void MultiTurnEnd(bool bTurnChange);
    void SetGameClock(int seconds);  // the clock's owner said so
    int m_iMultiTurnEnds = 0;        // shots ended through MultiTurnEnd, for tools and tests
    bool m_bMultiShot = false;       // an online stroke was made and its end has not been run

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    void LayMissionStage();
    engine::Routine ReleaseMissionBalls();
    engine::Routine WatchStroke();
    engine::Routine SkillStrokeEnd();  // the broken ball back, the blade away, the balls' size back
    engine::Routine BlinkLight(int count);
    engine::Routine TurnStart(float fDelay, bool bFirst);
    engine::Routine TimeOutRoutine();
    engine::Routine CameraRotation();
    engine::Routine MultiTurnEndRoutine(bool bTurnChange);
    void StartReplayedStroke();
    void PlaceLineUp(int a, int b, int c);
    void Apply(const StrokeVerdict& v, Vector3 pos);
    engine::Routine MissionResultRoutine(bool bSuccess);
    void MissionRestart(bool resetEnergy);
    void RestoreMissionBalls();
    engine::Routine TrailBackOn();
    engine::RoutineId m_missionResult = 0;
    void Cheer();
    MatchRecorder m_recorder;
    MatchSeams m_seams{&m_recorder, &m_recorder.sound, &m_recorder, &m_recorder};
    StrokeTap* m_tap = nullptr;
};
