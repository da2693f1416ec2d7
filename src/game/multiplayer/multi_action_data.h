// The shot stream: the shooter records the cue and the balls every 11th physics step and at every
// action, and sends each record to the watcher; the watcher buffers them and replays them after a
// short delay, slowing playback while its buffer runs low. The table, the match and the network are
// reached through ShotHost, so the stream runs the same headless as in the scene.
#pragma once

#include <deque>
#include <vector>

#include "engine/core/event.h"
#include "game/multiplayer/action_data.h"

struct CueState {
    engine::Vector3 pos;
    engine::Quaternion rotation;
    engine::Quaternion angle;  // the elevation part
    engine::Vector3 spin;      // the spin marker
    engine::Vector3 slider;    // the stick's slide part
};

struct BallState {
    engine::Vector3 pos;
    engine::Quaternion rotation;
    engine::Vector3 euler;  // the ball object's local rotation, degrees
    engine::Vector3 velocity;
};

class ShotHost {
public:
    virtual ~ShotHost() = default;
    // The clock the stream's times are measured on (seconds).
    virtual float Now() = 0;
    virtual bool Connected() = 0;
    virtual bool GameOver() = 0;
    virtual bool OwnsCue() = 0;  // this device shoots

    virtual CueState ReadCue() = 0;
    virtual void WriteCue(const CueState& c) = 0;
    virtual BallState ReadBall(int i) = 0;
    virtual void WriteBall(int i, const BallState& b) = 0;

    // "SendMoveData" and "RpcChangeTurn" to the others.
    virtual void SendMoveData(const std::vector<uint8_t>& bytes) = 0;
    virtual void SendChangeTurn(bool bTurnChange) = 0;

    // The watcher's reactions to the replayed actions.
    virtual void OnShoot(float force) = 0;  // GameManager.OnShoot and the cue's shot effect
    virtual void ShowSpark(float power) = 0;
    virtual void OnClickSkill(int skill) = 0;
    virtual void MultiHitBall(int a, int b, engine::Vector3 p) = 0;
    virtual void MultiHitCushion(int a, int type, engine::Vector3 p) = 0;
    virtual void MultiTurnEnd(bool bTurnChange) = 0;

    // The game's time scale and the physics step length that goes with it; the engine's by default.
    virtual void SetTimeScale(float scale, float fixedStep);
};

class MultiActionData {
public:
    static constexpr int kTickSteps = 11;
    static constexpr float kStartDelay = 0.3f;
    static constexpr float kSlowSpeed = 0.6f;
    static constexpr size_t kSlowBelow = 9;  // this many records or fewer waiting: slow down
    static constexpr size_t kFullFrom = 16;  // this many or more waiting: full speed
    static constexpr float kBaseStep = 0.001f;

    explicit MultiActionData(ShotHost& host) : m_host(host) {}

    void Setup();
    void StartSave(bool bStart);
    void AddAction(int iAction, float fValue, bool bChange);
    void AddActionHitBall(int iAction, int iBall, int iBall2, int iType, engine::Vector3 hitPoint,
                          engine::Vector3 force);
    // "SendMoveData": the watcher's receiving end. False when the record was dropped.
    bool SendMoveData(const std::vector<uint8_t>& bytes);
    // A record already decoded (a replay's), queued as SendMoveData queues one.
    void Receive(const stActionData& record);
    void SetTimeScale(float scale);
    // Once per physics step.
    void FixedUpdate();

    // Every record this device sent or accepted, as its encoded bytes: what a replay keeps.
    engine::Event<const std::vector<uint8_t>&> onRecord;

    // State, for the match and for tests.
    const std::deque<stActionData>& Queue() const { return m_list; }
    bool StartSaveOn() const { return m_bStartSave; }
    bool EndData() const { return m_bEndData; }
    bool StartBallMove() const { return m_bStartBallMove; }
    float TimeScale() const { return m_fTimeScale; }
    const stActionData& Working() const { return data; }
    int Dropped() const { return m_iDropped; }

private:
    void Replay();

    ShotHost& m_host;
    std::deque<stActionData> m_list;
    bool m_bStartSave = false;
    float m_fSeedTime = 0;
    stActionData data;
    bool m_bEndData = false;
    bool m_bStartBallMove = false;
    int m_iFixedCount = 0;
    float m_fTimeScale = 1;
    int m_iDropped = 0;
};
