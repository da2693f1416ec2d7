// Plays a replay file back on the real table the way a watcher plays the online stream: each stroke's
// records go through the stream's own replaying end, which puts the cue and the balls where each
// record says and lets the table's physics carry them on between records. Pause, the next stroke and
// a playback speed on top; the match controller's turn flow stays out of the way.
//
//   auto* p = go->AddComponent<ReplayPlayer>();
//   p->Load(std::move(replay));   // starts the first stroke
//   p->SetSpeed(2); p->TogglePause(); p->NextStroke();
#pragma once

#include <array>
#include <string>

#include "engine/core/singleton.h"
#include "game/multiplayer/multi_action_data.h"
#include "game/replay/replay_file.h"

class GameManager;

class ReplayPlayer : public engine::Single<ReplayPlayer>, public ShotHost {
public:
    static constexpr float kSpeeds[4] = {0.5f, 1, 2, 4};
    static constexpr float kBetweenStrokes = 1.0f;  // seconds of rest shown after each stroke

    void Load(replay_file::Replay replay);
    const replay_file::Replay& Replay() const { return m_replay; }

    int StrokeCount() const { return static_cast<int>(m_replay.strokes.size()); }
    int Stroke() const { return m_stroke; }  // 0-based, the one playing or last played
    bool Finished() const { return m_finished; }
    bool Paused() const { return m_paused; }
    bool StrokeRunning() const { return m_running; }
    float Speed() const { return m_speed; }
    // The score as the stroke shown began, or the final one once the replay has ended.
    std::array<int, 2> Score() const;
    int Seat() const;  // who plays the stroke shown
    // Where the balls stand now, "x,z;x,z;..." (for tools and tests).
    std::string BallsText() const;

    void TogglePause();
    void SetPaused(bool paused);
    void SetSpeed(float speed);  // one of kSpeeds
    void Faster();
    void Slower();
    // The stroke playing ends where its last record says; the next starts (still paused, if paused).
    void NextStroke();

    // ShotHost: the watcher's end on this table.
    float Now() override;
    bool Connected() override { return true; }
    bool GameOver() override { return false; }
    bool OwnsCue() override { return false; }
    CueState ReadCue() override { return {}; }
    void WriteCue(const CueState& c) override;
    BallState ReadBall(int) override { return {}; }
    void WriteBall(int i, const BallState& b) override;
    void SendMoveData(const std::vector<uint8_t>&) override {}
    void SendChangeTurn(bool) override {}
    void OnShoot(float force) override;
    void ShowSpark(float power) override;
    void OnClickSkill(int) override {}
    void MultiHitBall(int, int, engine::Vector3) override {}  // the table's own contacts show them
    void MultiHitCushion(int, int, engine::Vector3) override {}
    void MultiTurnEnd(bool bTurnChange) override;
    void SetTimeScale(float scale, float fixedStep) override;

    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    GameManager* Match() const;
    void StartStroke(int i);
    void PlaceBalls(const stActionData& r);
    void ApplyTime();

    replay_file::Replay m_replay;
    MultiActionData m_mad{*this};
    int m_stroke = 0;
    bool m_running = false, m_finished = false, m_paused = false;
    float m_speed = 1;
    float m_streamScale = 1;  // the watcher's own slow-down while its queue runs low
    float m_rest = 0;         // game seconds until the next stroke starts
};
