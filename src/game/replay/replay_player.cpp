/*
 * Plays a loaded replay by feeding each stroke's records to m_mad, which also handles the online
 * stream's actions, and by moving the balls and cue in the scene. StartStroke sets up a stroke and
 * queues its records, MultiTurnEnd ends it and starts the rest, and Update counts the rest down
 * and goes on to the next stroke or finishes. Pause, chosen speed and the stream's slow-down are
 * kept apart and meet in ApplyTime, which sets the engine's global clock.
 */
#include "game/replay/replay_player.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/time.h"
#include "game/match/game_manager.h"
#include "game/multiplayer/table_state.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_controller.h"

void ReplayPlayer::Load(replay_file::Replay replay) {
    m_replay = std::move(replay);
    // A replay without strokes is finished at once, so StartStroke never indexes an empty list.
    m_finished = m_replay.strokes.empty();
    if (!m_finished) StartStroke(0);
    ApplyTime();
}

GameManager* ReplayPlayer::Match() const {
    return GameManager::Instance;
}

void ReplayPlayer::OnDestroy() {
    // Scale and step belong to the whole engine, so they are put back or the next scene would run
    // at the replay's speed.
    engine::Time::SetTimeScale(1);
    engine::Time::SetFixedDeltaTime(MultiActionData::kBaseStep);
}

std::array<int, 2> ReplayPlayer::Score() const {
    // While strokes remain, the score is the one before the current stroke; the final score shows
    // only once the replay has finished.
    if (m_finished || m_replay.strokes.empty()) return m_replay.header.finalScore;
    return m_replay.strokes[static_cast<size_t>(m_stroke)].scoreBefore;
}

int ReplayPlayer::Seat() const {
    return m_replay.strokes.empty() ? 0 : m_replay.strokes[static_cast<size_t>(m_stroke)].seat;
}

// Gives x and z of each ball with five decimals, such as "1.00000,2.00000;3.00000,4.00000". The
// height is left out.
std::string ReplayPlayer::BallsText() const {
    std::string s;
    GameManager* gm = Match();
    char buf[64];
    for (int i = 0; gm && i < m_replay.header.ballCount; ++i)
        if (BallBody* b = gm->Ball(i)) {
            const engine::Vector3 p = b->Position();
            std::snprintf(buf, sizeof buf, "%s%.5f,%.5f", i ? ";" : "", static_cast<double>(p.x),
                          static_cast<double>(p.z));
            s += buf;
        }
    return s;
}

void ReplayPlayer::PlaceBalls(const stActionData& r) {
    GameManager* gm = Match();
    for (int i = 0; i < 4; ++i) {
        auto* b = gm ? dynamic_cast<BallCollision*>(gm->Ball(i)) : nullptr;
        if (!b) continue;
        // Records have places for four balls. With a ballCount of 3 the ball at index 3 is
        // switched off and not placed.
        const bool inPlay = i < m_replay.header.ballCount;
        b->gameObject().SetActive(inPlay);
        if (!inPlay) continue;
        table_state::WriteBall(gm, i,
                               {r.ballpos[static_cast<size_t>(i)],
                                r.ballrotation[static_cast<size_t>(i)],
                                r.ball_tr_ro[static_cast<size_t>(i)],
                                {}});
        b->Halt();
    }
}

// The stroke's records all arrive at once, as a watcher with a full queue has them.
void ReplayPlayer::StartStroke(int i) {
    m_stroke = i;
    m_running = true;
    m_rest = 0;
    const replay_file::Stroke& s = m_replay.strokes[static_cast<size_t>(i)];
    // front() needs at least one record, which replay_file::Read guarantees for strokes from a
    // file.
    PlaceBalls(s.records.front());
    WriteCue({s.records.front().CuePos, s.records.front().Cue_rotation, s.records.front().Cue_angle,
              s.records.front().Cue_spin, s.records.front().Cue_Sldier});
    m_mad.Setup();
    m_mad.StartSave(true);
    for (const stActionData& r : s.records) m_mad.Receive(r);
}

// Skips ahead. A running stroke is cut off and its balls are put where its last record has them,
// then the next one starts without the usual rest. After the last stroke m_stroke stays on it, so
// it remains a valid index.
void ReplayPlayer::NextStroke() {
    if (m_replay.strokes.empty()) return;
    if (m_running) {
        m_mad.StartSave(false);
        PlaceBalls(m_replay.strokes[static_cast<size_t>(m_stroke)].records.back());
        m_running = false;
    }
    if (m_stroke + 1 < StrokeCount()) {
        StartStroke(m_stroke + 1);
    } else {
        m_finished = true;
    }
}

void ReplayPlayer::FixedUpdate() {
    m_mad.FixedUpdate();
}

void ReplayPlayer::Update() {
    // An empty queue alone is not enough: if the last record is completed, the stroke's end comes
    // from that record and not from here.
    if (m_running && !m_paused && m_mad.Queue().empty() &&
        !m_replay.strokes[static_cast<size_t>(m_stroke)].records.back().bCompleted) {
        // The match ended during this stroke: its records stop there, and the balls run on to rest.
        GameManager* gm = Match();
        bool resting = true;
        for (int i = 0; gm && i < m_replay.header.ballCount; ++i)
            if (auto* b = dynamic_cast<BallCollision*>(gm->Ball(i))) resting = resting && b->bSleep;
        // Ends the stroke the same way as an end record would, so the rest and the step to the
        // next stroke follow as usual.
        if (resting) MultiTurnEnd(false);
        return;
    }
    if (m_running || m_finished || m_paused) return;
    m_rest -= engine::Time::deltaTime();
    if (m_rest > 0) return;
    if (m_stroke + 1 < StrokeCount())
        StartStroke(m_stroke + 1);
    else
        m_finished = true;
}

void ReplayPlayer::TogglePause() {
    SetPaused(!m_paused);
}

void ReplayPlayer::SetPaused(bool paused) {
    m_paused = paused;
    ApplyTime();
}

void ReplayPlayer::SetSpeed(float speed) {
    // The limits are the first and last of the four speeds, so kSpeeds must be in rising order.
    m_speed = std::clamp(speed, kSpeeds[0], kSpeeds[3]);
    ApplyTime();
}

void ReplayPlayer::Faster() {
    // Takes the first speed above the current one. At the top speed none is found and nothing
    // changes; Slower does the same from the other end.
    for (float s : kSpeeds)
        if (s > m_speed) return SetSpeed(s);
}

void ReplayPlayer::Slower() {
    for (int i = 3; i >= 0; --i)
        if (kSpeeds[i] < m_speed) return SetSpeed(kSpeeds[i]);
}

// The stream's slow-down keeps its own step length; the player's speed only runs the clock faster.
void ReplayPlayer::SetTimeScale(float scale, float) {
    m_streamScale = scale;
    ApplyTime();
}

void ReplayPlayer::ApplyTime() {
    // With a stream scale of 0.5 and a speed of 2 the clock runs at 1 while the physics step is
    // half of kBaseStep. Pausing sets only the clock to 0, and both factors are kept for when play
    // resumes.
    engine::Time::SetTimeScale(m_paused ? 0 : m_streamScale * m_speed);
    engine::Time::SetFixedDeltaTime(MultiActionData::kBaseStep * m_streamScale);
}

float ReplayPlayer::Now() {
    return engine::Time::time();
}

void ReplayPlayer::WriteCue(const CueState& c) {
    table_state::WriteCue(c);
}

void ReplayPlayer::WriteBall(int i, const BallState& b) {
    // Drops writes for places beyond the balls in play, which a three-ball match leaves unused.
    if (i < m_replay.header.ballCount) table_state::WriteBall(Match(), i, b);
}

void ReplayPlayer::OnShoot(float force) {
    if (CueController* cue = CueController::Instance) cue->MultiShootEff(force);
}

void ReplayPlayer::ShowSpark(float power) {
    if (CueController* cue = CueController::Instance) cue->ShowSpark(power);
}

// The stroke's end record: the balls rest where the shooter's did.
void ReplayPlayer::MultiTurnEnd(bool) {
    if (GameManager* gm = Match())
        for (int i = 0; i < m_replay.header.ballCount; ++i)
            if (BallBody* b = gm->Ball(i)) b->Halt();
    m_running = false;
    // With m_running now false, Update counts this time down before it starts the next stroke.
    m_rest = kBetweenStrokes;
}
