// The match controller's side of the referee: the contact log the balls report into, the referee's
// verdicts applied to the score, the panels and the seams.
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/core/snd_ui.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"

using engine::Vector3;

namespace {
// The large caption: shown at once, held, then faded out.
engine::Routine TimeFadeout(engine::Text* txt) {
    // The text can be destroyed while the routine is suspended, so the raw pointer is written to
    // only after this reference has been checked since the last wait.
    engine::Ref<engine::Component> alive(txt);
    co_await engine::WaitSeconds(0.1f);
    if (!alive) co_return;
    txt->color.a = 1;
    co_await engine::WaitSeconds(0.3f);
    for (float t = 0; t < 0.5f;) {
        co_await engine::NextFrame();
        if (!alive) co_return;
        t += engine::Time::deltaTime();
        // Halfway through, at t = 0.25, the alpha is 0.5. The loop ends only after a write with t
        // at or past 0.5, and the clamp makes that last alpha exactly 0 even when a long frame
        // overshoots.
        txt->color.a = 1 - std::min(1.0f, t / 0.5f);
    }
}
}  // namespace

// A null entry leaves the current seam in place, so a caller can swap one of them without
// supplying the others.
void GameManager::Use(const MatchSeams& seams) {
    if (seams.show) m_seams.show = seams.show;
    if (seams.sound) m_seams.sound = seams.sound;
    if (seams.link) m_seams.link = seams.link;
    if (seams.controls) m_seams.controls = seams.controls;
}

// Gathered afresh for each judgement, so a score or skill changed between two contacts is seen by
// the next one. The turn index doubles as the cue ball's number, and a seat without a panel counts
// as having no last point to play for.
RefereeMode GameManager::Mode() const {
    const GameModeData& mode = global::gameMode;
    PlayerInfo* me = Panel(m_iTurnIndex);
    return {.game = mode.iMode,
            .type = mode.iType,
            .menu = mode.iMenu,
            .cueBall = m_iTurnIndex,
            .lastPoint = me && me->m_bLastScore,
            .pointMakesLast = me && me->LastAfter(1),
            .score = global::GetScore(m_iTurnIndex),
            .skill = m_iSKillIndex};
}

// The verdict is carried from contact to contact, each judgement building on the one before, until
// this puts it back to its defaults.
void GameManager::StartVerdict() {
    m_verdict = {};
}

// The contact is logged before it is judged, because the referee reads the whole sequence so far,
// this contact and earlier cushions included.
void GameManager::OnHitBall(int type, Vector3 pos) {
    HitList.push_back(type);
    m_contactLog.push_back({type, 0, pos, engine::Time::timeAsDouble()});
    m_bHitball = true;
    // These three fields can be changed outside the verdict, as StartReplayedStroke does with
    // m_bTurnChange, so their current values replace the carried ones; Apply then writes the
    // outcome back.
    StrokeVerdict in = m_verdict;
    in.success = m_iSuccess;
    in.firstHit = m_bFirstHitBall;
    in.turnChange = m_bTurnChange;
    m_verdict = referee::OnContact(std::move(in), HitList, iHitBallTotal, Mode());
    Apply(m_verdict, pos);
}

// The four-ball entry point of the same referee.
void GameManager::OnHit4BallRule(int type, Vector3 pos) {
    OnHitBall(type, pos);
}

// A cushion is logged and shown but not judged here; it weighs in when the next ball contact or
// the stroke's end passes HitList to the referee. The count goes up before the caption, so the
// first cushion shows 1.
void GameManager::OnHitCusion(Vector3 pos, int iType) {
    HitList.push_back(ContactCode::kCushion);
    m_contactLog.push_back({ContactCode::kCushion, iType, pos, engine::Time::timeAsDouble()});
    ++iHitCusionCount;
    Show().Caption(iHitCusionCount, pos, iType);
    ShowEff(2, pos);
}

// Returns the seconds the caller has to wait before going on with the turn. There is no contact
// point at this stage, so acts that need a position get the origin.
float GameManager::JudgeStrokeEnd() {
    StrokeVerdict in = m_verdict;
    in.success = m_iSuccess;
    in.firstHit = m_bFirstHitBall;
    in.turnChange = m_bTurnChange;
    m_verdict = referee::OnStrokeEnd(std::move(in), HitList, Mode());
    Apply(m_verdict, {});
    return m_verdict.wait;
}

void GameManager::Cheer() {
    Sound().PlayVoice(SNDUI::YES_1 + engine::Random::Shared().Range(0, 4), m_iTurnIndex, 0.3f);
}

void GameManager::Apply(const StrokeVerdict& v, Vector3 pos) {
    m_iSuccess = v.success;
    m_bFirstHitBall = v.firstHit;
    m_bTurnChange = v.turnChange;
    // A mission stroke is decided once: the verdict's later contacts repeat it.
    if (v.mission != -1 && m_iSuccessMission == -1) {
        // Here -1 means undecided. The result pause starts only for real mission play, although
        // the outcome is recorded for tool strokes too.
        m_iSuccessMission = v.mission;
        if (IsMissionPlay()) TimeMissionResult(v.mission == 1);
    }
    const int turn = m_iTurnIndex;
    PlayerInfo* me = Panel(turn);
    if (v.scored) {
        global::SetScore(turn, v.points);
        if (me) me->SetScore(v.points);
        if (global::gameMode.iMode == GameMode::ThreeBall)
            if (PlayerInfo* other = Panel(turn == 0 ? 1 : 0)) other->ReduceEnergy(v.damage);
    }
    if (v.penalty && me) me->SetLimitScore();
    using Kind = RefereeAct::Kind;
    for (const RefereeAct& a : v.acts) {
        switch (a.kind) {
            case Kind::Caption:
                Show().Caption(a.code, pos, 0);
                break;
            case Kind::GameMsg:
                Show().GameMsg(a.code, pos);
                break;
            case Kind::EffText:
                if (!m_txtEff) break;
                m_txtEff->text = global::GetValue(a.key);
                // The text stays transparent until TimeFadeout raises its alpha 0.1 s later, so
                // activating the object does not flash it.
                m_txtEff->color.a = 0;
                m_txtEff->gameObject().SetActive(true);
                StartRoutine(TimeFadeout(m_txtEff));
                break;
            case Kind::ScoreEff:
                ShowEff(3, a.atContact ? pos : Vector3{});
                break;
            case Kind::Banner: {
                const std::string t = global::GetValue(a.key);
                const std::string s = referee::Format(global::GetValue(a.sub), a.args);
                if (a.quick)
                    Show().QuickBanner(t, s, a.delay, a.hold);
                else
                    Show().Banner(t, s, a.delay, a.hold);
                break;
            }
            case Kind::Sound:
                Sound().PlaySnd(a.code, a.volume);
                break;
            case Kind::Cheer:
                Cheer();
                break;
        }
    }
    // A negative loser means the match goes on. The game ends after the loop, once the stroke's
    // own captions, banners and sounds have been issued.
    if (v.loser >= 0) GameOver(v.loser);
}
