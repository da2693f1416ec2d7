// The match being played, kept as a replay: every stroke's records from the stroke to its end record.
// Online it listens to the shot stream (what the shooter sends and what the watcher accepts are the
// same records); in a local match it is the match's StrokeTap and records with the stream's own
// recorder on the real table. It lives on the match controller's object and goes with the scene.
//
//   MatchTape* tape = MatchTape::Attach(*gm);
//   ... the match is played ...
//   replay_file::Save(path, tape->Tape(), error);
#pragma once

#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "engine/core/singleton.h"
#include "game/match/match_seams.h"
#include "game/multiplayer/multi_action_data.h"
#include "game/replay/replay_file.h"

class GameManager;

class MatchTape : public engine::Single<MatchTape>, public StrokeTap, public ShotHost {
public:
    // Adds the tape to gm's object (once) and makes it gm's tap.
    // keepRecent: the match goes among the recent replays as it ends (the game's; a tool keeps its own).
    static MatchTape* Attach(GameManager& gm, bool keepRecent = true);

    // The strokes so far, with the header as the match stands now.
    const replay_file::Replay& Tape();
    int Strokes() const { return static_cast<int>(m_replay.strokes.size()); }
    // Saves the match into the kept replays; empty (error set) when there is no stroke or it failed.
    std::filesystem::path SaveKept(std::string& error);
    // Keeps the match among the recent ones: its own file there, rewritten as the match goes on. A
    // long match takes hundreds of milliseconds to pack, so the file is written on a thread of its
    // own while the frames go on; the scene's end waits for it.
    void SaveRecent();
    bool Saving() const { return m_saving.valid() || m_saveAgain; }
    const std::filesystem::path& RecentFile() const { return m_recentFile; }
    // One record from the stream or the local recorder.
    void Add(const std::vector<uint8_t>& bytes);

    // StrokeTap
    void RecordAction(int iAction, float fValue, bool bChange) override;
    void RecordHit(int iAct, int type, int otherType, int iCushionType, engine::Vector3 point) override;
    void RecordShotInput(engine::Vector3 force, engine::Vector3 offset, float cueforce, int push) override;

    // ShotHost: the local recorder's view of the table; it sends to the tape alone.
    float Now() override;
    bool Connected() override { return true; }
    bool GameOver() override { return false; }  // the last stroke's end is kept too
    bool OwnsCue() override { return true; }
    CueState ReadCue() override;
    void WriteCue(const CueState&) override {}
    BallState ReadBall(int i) override;
    void WriteBall(int, const BallState&) override {}
    void SendMoveData(const std::vector<uint8_t>& bytes) override { Add(bytes); }
    void SendChangeTurn(bool) override {}
    void OnShoot(float) override {}
    void ShowSpark(float) override {}
    void OnClickSkill(int) override {}
    void MultiHitBall(int, int, engine::Vector3) override {}
    void MultiHitCushion(int, int, engine::Vector3) override {}
    void MultiTurnEnd(bool) override {}
    void SetTimeScale(float, float) override {}

    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    GameManager* Match() const;
    void Listen();
    void Unlisten();
    // Takes the result of a save in flight: when done, or waiting for it.
    void CollectSave(bool wait);

    MultiActionData m_mad{*this};
    replay_file::Replay m_replay;
    std::optional<replay_file::Stroke> m_open;  // the stroke whose end record has not come yet
    int m_skill = -1;                           // armed for the coming stroke
    int64_t m_started = 0;
    // The online link whose stream is heard, once there is one; it may go before the tape does.
    engine::Ref<engine::Component> m_link;
    MultiActionData* m_stream = nullptr;
    engine::Subscription m_sub = 0;
    std::filesystem::path m_recentFile;
    int m_savedStrokes = 0;  // strokes in the recent file
    struct Saved {
        std::filesystem::path file;  // empty when it failed
        std::string error;
    };
    std::future<Saved> m_saving;
    int m_savingStrokes = 0;
    int m_match = 0, m_savingMatch = 0;  // a rematch is a match of its own
    bool m_saveAgain = false;            // strokes came while a save was in flight
    bool m_sawGameOver = false;
    bool m_keepRecent = true;
};
