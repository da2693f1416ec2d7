#include "game/replay/match_tape.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <memory>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"
#include "game/multiplayer/online_link.h"
#include "game/multiplayer/table_state.h"
#include "game/replay/replay_store.h"

using namespace action_code;

namespace {

int64_t Seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

MatchTape* MatchTape::Attach(GameManager& gm, bool keepRecent) {
    auto* tape = gm.gameObject().GetComponent<MatchTape>();
    if (!tape) tape = gm.gameObject().AddComponent<MatchTape>();
    gm.UseTap(tape);
    tape->m_keepRecent = keepRecent;
    tape->m_started = Seconds();
    return tape;
}

GameManager* MatchTape::Match() const {
    return gameObject().GetComponent<GameManager>();
}

void MatchTape::OnDestroy() {
    CollectSave(true);
    m_saveAgain = false;
    SaveRecent();
    CollectSave(true);
    if (GameManager* gm = Match(); gm && gm->Tap() == this) gm->UseTap(nullptr);
    Unlisten();
}

void MatchTape::Unlisten() {
    // A link already gone took its stream and our subscription with it.
    if (m_link && m_stream && m_sub) m_stream->onRecord.Unsubscribe(m_sub);
    m_link = nullptr;
    m_stream = nullptr;
    m_sub = 0;
}

// The online link may come onto the object after the tape; its stream is heard from then on.
void MatchTape::Listen() {
    auto* link = gameObject().GetComponent<OnlineLink>();
    if (link && m_link == link) return;
    if (!link && !m_stream) return;
    Unlisten();
    if (!link) return;
    m_link = link;
    m_stream = &link->Recorder();
    m_sub = m_stream->onRecord.Subscribe([this](const std::vector<uint8_t>& b) { Add(b); });
}

void MatchTape::FixedUpdate() {
    Listen();
    m_mad.FixedUpdate();
}

// The match is kept among the recent ones as it ends.
void MatchTape::Update() {
    CollectSave(false);
    if (m_saveAgain && !m_saving.valid()) {
        m_saveAgain = false;
        SaveRecent();
    }
    GameManager* gm = Match();
    if (gm && m_sawGameOver && !gm->m_bGameOver) {
        // A rematch on the same table: a match of its own, in a file of its own.
        ++m_match;
        m_saveAgain = false;
        m_replay = {};
        m_open.reset();
        m_recentFile.clear();
        m_savedStrokes = 0;
        m_sawGameOver = false;
        m_started = Seconds();
    }
    if (!gm || m_sawGameOver || !gm->m_bGameOver) return;
    m_sawGameOver = true;
    SaveRecent();
}

void MatchTape::SaveRecent() {
    if (!m_keepRecent || Strokes() == 0 || Strokes() == m_savedStrokes) return;
    if (m_saving.valid()) {
        m_saveAgain = true;  // once the one in flight is done
        return;
    }
    auto tape = std::make_shared<const replay_file::Replay>(Tape());
    m_savingStrokes = Strokes();
    m_savingMatch = m_match;
    m_saving = std::async(std::launch::async, [tape, file = m_recentFile] {
        Saved s;
        if (file.empty())
            s.file = replay_store::SaveRecent(*tape, s.error);
        else if (replay_file::Save(file.string(), *tape, s.error))
            s.file = file;
        return s;
    });
}

void MatchTape::CollectSave(bool wait) {
    if (!m_saving.valid()) return;
    if (!wait && m_saving.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    Saved s = m_saving.get();
    if (m_savingMatch != m_match) return;  // the match before a rematch: its file is done with
    m_recentFile = s.file;
    if (s.file.empty()) {
        spdlog::warn("replay: the match was not kept: {}", s.error);
        return;
    }
    m_savedStrokes = m_savingStrokes;
}

std::filesystem::path MatchTape::SaveKept(std::string& error) {
    if (Strokes() == 0) {
        error = "no stroke has been played";
        return {};
    }
    return replay_store::SaveKept(Tape(), error);
}

void MatchTape::Add(const std::vector<uint8_t>& bytes) {
    replay_file::Stroke probe;
    if (!replay_file::AddRecord(probe, bytes)) return;
    const stActionData& r = probe.records.front();
    if (r.iAction == kSkill) m_skill = static_cast<int>(r.fSpark);
    if (r.iAction == kShoot) {
        if (m_open) m_replay.strokes.push_back(std::move(*m_open));  // its end never came
        m_open.emplace();
        GameManager* gm = Match();
        m_open->seat = gm ? gm->m_iTurnIndex : 0;
        m_open->skill = m_skill >= 0 && m_skill <= 3 ? m_skill : -1;
        m_skill = -1;
        for (int i = 0; i < 2; ++i)
            m_open->scoreBefore[static_cast<size_t>(i)] = global::score[static_cast<size_t>(i)].iScore;
        if (m_replay.strokes.empty()) {
            replay_file::Header& h = m_replay.header;
            h.ballCount = global::gameMode.iMode == GameMode::FourBall ? 4 : 3;
            for (size_t i = 0; i < 4; ++i) h.startLayout[i] = r.ballpos[i];
        }
    }
    if (!m_open) return;  // aiming: not part of a stroke
    m_open->records.push_back(r);
    if (r.bCompleted) {
        m_replay.strokes.push_back(std::move(*m_open));
        m_open.reset();
    }
}

const replay_file::Replay& MatchTape::Tape() {
    replay_file::Header& h = m_replay.header;
    const GameModeData& mode = global::gameMode;
    // A point that ends the match ends it at the contact: that stroke's end record never comes.
    if (GameManager* g = Match(); g && g->m_bGameOver && m_open) {
        m_replay.strokes.push_back(std::move(*m_open));
        m_open.reset();
    }
    h.menu = mode.iMenu, h.mode = mode.iMode, h.type = mode.iType;
    h.stage = mode.iMenu == MenuMode::Mission ? global::iMissionPlay + 1 : 0;
    GameManager* gm = Match();
    h.recorderSeat = gm && gm->CheckMulti() ? global::iMyIndex : -1;
    h.date = m_started;
    h.seed = engine::Random::Shared().SeedValue();
    for (int i = 0; i < 2; ++i) {
        const size_t s = static_cast<size_t>(i);
        h.finalScore[s] = global::score[s].iScore;
        PlayerInfo* p = gm ? gm->Panel(i) : nullptr;
        h.players[s] = p ? p->m_strName : "";
    }
    return m_replay;
}

// A local stroke starts the recorder and the end record stops it, as a turn does online.
void MatchTape::RecordAction(int iAction, float fValue, bool bChange) {
    // Practice while waiting in an online room is not part of the match that follows.
    if (global::gameMode.bWaitingPractice) return;
    if (iAction == kShoot && !m_mad.StartSaveOn()) {
        m_mad.Setup();
        m_mad.StartSave(true);
    }
    if (iAction != kSkill && !m_mad.StartSaveOn()) return;
    m_mad.AddAction(iAction, fValue, bChange);
}

void MatchTape::RecordHit(int iAct, int type, int otherType, int iCushionType, engine::Vector3 point) {
    if (m_mad.StartSaveOn()) m_mad.AddActionHitBall(iAct, type, otherType, iCushionType, point, {});
}

void MatchTape::RecordShotInput(engine::Vector3 force, engine::Vector3 offset, float cueforce, int push) {
    if (!m_open || m_open->input) return;
    m_open->input = replay_file::ShotInput{force, offset, cueforce};
    m_open->push = push;
}

float MatchTape::Now() {
    return engine::Time::time();
}

CueState MatchTape::ReadCue() {
    return table_state::ReadCue();
}

BallState MatchTape::ReadBall(int i) {
    return table_state::ReadBall(Match(), i);
}
