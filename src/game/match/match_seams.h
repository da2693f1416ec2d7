// The match's outward seams: what it shows, what it plays (SoundOut), what it tells the game server and
// the network, and what it asks of the cue and the controls. The match controller holds one of each;
// the scene builder hands it the real ones, and until then (tests, tools) it uses its own headless
// MatchRecorder, so every call lands somewhere and nothing depends on which part starts first.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "game/core/sound_out.h"

class GameManager;
class BallCollision;

// What the match shows around the table.
class MatchShow {
public:
    virtual ~MatchShow() = default;
    // The sliding banner (texts, not keys).
    virtual void Banner(const std::string& title, const std::string& sub, float delay, float hold) = 0;
    // The quick banner of four-ball points.
    virtual void QuickBanner(const std::string& title, const std::string& sub, float delay, float hold) = 0;
    // The floating caption at a contact: 1.. cushions so far, or a result code (CaptionCode).
    virtual void Caption(int iNum, engine::Vector3 pos, int iType) = 0;
    // The four-ball caption (GameMsgCode).
    virtual void GameMsg(int iNum, engine::Vector3 pos) = 0;
    // 1 my turn, 2 the other's, 3 time-out.
    virtual void TurnBanner(int kind) = 0;
    virtual void Results(int loser) = 0;
    // The in-match message line ("NOT_ENOUGH_CHIP").
    virtual void Message(const std::string& text) = 0;
    // The mission result screen: iType 0 cleared, 1 failed; bReward shows the stage's reward.
    virtual void ShowMissionResult(int iType, int iIndex, bool bReward) {
        (void)iType, (void)iIndex, (void)bReward;
    }
    virtual void CloseMissionResult() {}
};

// What the match tells the game server and the network, and asks of them.
class MatchLink {
public:
    virtual ~MatchLink() = default;
    // Online: whether this client counts the match clock, and owns the cue and the spin pad.
    virtual bool OwnsMatchClock() = 0;
    virtual bool IsMine() = 0;
    // The online shot recorder: AddActionHitBall(iAct, type, otherType, iCushionType, point, force).
    virtual void RecordHit(int iAct, int type, int otherType, int iCushionType, engine::Vector3 point,
                           engine::Vector3 force) = 0;
    virtual void OnlineTimeOut(GameManager& gm) = 0;    // the shot clock ran out online
    virtual void LeaveRoom(GameManager& gm) = 0;        // before the scene changes
    virtual void MissionNextTurn(GameManager& gm) = 0;  // a mission stroke has ended

    // The online match's shot stream and its networked objects; a local game has none of them.
    virtual bool Connected() { return false; }
    // The shot recorder's AddAction(iAction, fValue, bChange): the stroke, the spark, a skill, the end.
    virtual void RecordAction(int /*iAction*/, float /*fValue*/, bool /*bChange*/) {}
    // Online turn start: the cue, spin pad and balls to the turn player (the first turn and whenever
    // the turn passes); then, every turn, the shot stream starts anew.
    virtual void HandOverCue(GameManager& /*gm*/) {}
    virtual void StartShotStream(GameManager& /*gm*/, bool /*bHandedOver*/) {}
    virtual void StopShotStream() {}                 // game over: nothing more recorded or replayed
    virtual void TakeCue(int /*actor*/) {}           // the cue and the spin pad objects
    virtual void TakeOverBall(int /*actor*/) {}      // the four ball objects
    virtual void TakeMasterClient(int /*actor*/) {}  // the match controller's object and its clock
    virtual void SendBallLineUp(int /*a*/, int /*b*/, int /*c*/) {}
};

// What the match asks of the cue, the shot controls and the scene around them.
class MatchControls {
public:
    virtual ~MatchControls() = default;
    virtual void SetInputReady(bool ready) = 0;             // elevation, push and power widgets armed
    virtual void ResetCue() = 0;                            // cue ball radius and sensitivity
    virtual void SelectCue(int seat) = 0;                   // the seat's cue in the rig
    virtual void AimCue(GameManager& gm, int cueBall) = 0;  // from the cue ball at the red
    virtual void TimeOutCue() = 0;                          // the cue's time-out retraction
    virtual void ResetPower() = 0;                          // power slider to 0, greyed
    virtual void AdjustCue() = 0;                           // the cue's sensitivity-adjust mode
    virtual void CloseSkill() = 0;                          // the skill selector
    virtual void ShowControls(bool show) = 0;               // the controls hidden while aiming
    virtual void EndSkill(GameManager& gm) = 0;
    virtual void MoveBallTouch(GameManager& gm) = 0;  // free placement, every frame
    virtual int PushValue() = 0;                      // the push gauge, 0..100, 50 neutral
    virtual void CrashBall(BallCollision& cue, BallCollision& other) = 0;  // the crash skill
    virtual void StartBooster(BallCollision& cue) = 0;                     // skill 1's time limit
    // The table side of the skills: arming skill 0..3 on the cue ball; the end-of-stroke checks. Parts
    // without a table do nothing.
    virtual void ArmSkill(GameManager& /*gm*/, int /*skill*/, int /*cueBall*/) {}
    virtual bool BrokenBall() { return false; }  // a ball was broken in this stroke
    virtual void ShardsBack(float /*fDuration*/) {}
    // The broken ball back; where it went.
    virtual bool RestoreBroken(GameManager& /*gm*/, engine::Vector3& /*at*/) { return false; }
    virtual bool HideBlade() { return false; }  // true when it was out
    virtual void ReadyCrash() {}  // every stroke end: the shard set put away, the breaker re-armed
    // "Again": the cue's pose, its slider, the elevation and push gauges and the spin lever as before.
    virtual void RestoreShot(GameManager& /*gm*/) {}
    virtual int EquippedCueTime() = 0;  // the local player's cue's time value
    virtual void LoadMenu() = 0;        // leave the Game scene
    // Elevation 0, push 69, spin lever centred: the stroke settings a fresh try starts from.
    virtual void ResetStrokeSettings() {}
    virtual void HideAimLines() {}                // the guide lines of the cue
    virtual bool StickMoving() { return false; }  // the stick still striking or withdrawing
};

// A local match's shot recorder (the replay's): the strokes recorded from the same places the online
// shooter records them. Online, the link records instead.
class StrokeTap {
public:
    virtual ~StrokeTap() = default;
    virtual void RecordAction(int iAction, float fValue, bool bChange) = 0;
    virtual void RecordHit(int iAct, int type, int otherType, int iCushionType, engine::Vector3 point) = 0;
    // The impulse given to the cue ball on this device (point from the ball's centre) and the push.
    virtual void RecordShotInput(engine::Vector3 force, engine::Vector3 offset, float cueforce, int push) = 0;
};

// Who the match talks to. Null members keep what the controller had.
struct MatchSeams {
    MatchShow* show = nullptr;
    SoundOut* sound = nullptr;
    MatchLink* link = nullptr;
    MatchControls* controls = nullptr;
};
