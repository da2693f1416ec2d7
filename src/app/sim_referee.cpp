/*
 * Runs the match controller from the command line, either to judge one given list of contacts or
 * to play whole matches of random strokes. The constructor ties the options to members, and Run
 * picks the path by the subcommand that was parsed. Both paths open the table through OpenMatch,
 * which sets the global game mode and loads the scene, and then work on GameManager::Instance. As
 * mode and scene are global, each path resets the scene manager once it has read its results.
 * RunMatch repeats PlayMatch and gathers its counts in one MatchTally, whose failure text decides
 * the exit code.
 */
#include "sim_referee.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/core/global.h"
#include "game/core/table_geometry.h"
#include "game/match/contact_log.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"
#include "game/match/time_limit.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_data_info.h"
#include "game/physics/stroke.h"
#include "game/replay/match_tape.h"
#include "game/scenes/game_table.h"

using nlohmann::json;

namespace {

int ParseMode(const std::string& mode) {
    if (mode == "threeball") return GameMode::ThreeBall;
    if (mode == "fourball") return GameMode::FourBall;
    throw std::invalid_argument("--mode must be threeball or fourball, not \"" + mode + "\"");
}

struct Play {
    int mode;
    int type;
};

// Splits practice:MODE[:TYPE] and throws std::invalid_argument for anything else. The type may be
// left out: practice:fourball has no second colon, so the whole rest is the mode and the type
// becomes double.
Play ParsePlay(const std::string& play) {
    const std::string prefix = "practice:";
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    if (play.rfind(prefix, 0) != 0)
        throw std::invalid_argument("--play \"" + play +
                                    "\": practice:threeball:double or practice:fourball:double");
    const std::string rest = play.substr(prefix.size());
    const auto colon = rest.find(':');
    const std::string mode = rest.substr(0, colon);
    const std::string type = colon == std::string::npos ? "double" : rest.substr(colon + 1);
    Play p{ParseMode(mode), 0};
    if (type == "double")
        p.type = GameType::DoubleMode;
    else if (type == "single")
        p.type = GameType::SingleMode;
    else
        throw std::invalid_argument("--play \"" + play + "\": the type is double or single");
    return p;
}

// The table with the match controller and both seat panels, each with its clock.
void BuildMatchScene(engine::Scene& s, bool fourBall) {
    GameManager* gm = BuildGameTable(s, {.visuals = false, .cosmetics = false, .fourBall = fourBall});
    // Row 0 is also the cue PlayMatch shoots with (kCueRow), so change the two together to keep
    // time and power on the same cue.
    gm->Recorder().cueTime = CueDataInfo::cues[0].iTime;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* go = s.CreateObject("PlayerInfo" + std::to_string(i));
        auto* panel = go->AddComponent<PlayerInfo>();
        panel->m_iIndex = i;
        panel->m_TimeLimit = s.CreateObject("TimeLimit", &go->transform())->AddComponent<TimeLimit>();
        panel->m_TimeLimit->m_bRight = i == 1;
    }
}

// Sets the global mode before the scene loads, so that the objects made in it find the mode in
// place. Every run starts as a practice game; RunReferee turns it into a fight afterwards.
void OpenMatch(engine::Application& app, int mode, int type) {
    global::gameMode.iMenu = MenuMode::Practice;
    global::gameMode.iMode = mode;
    global::gameMode.iType = type;
    global::gameMode.bWaitingPractice = false;
    // The flag is captured by value because the registered builder outlives this call and its
    // parameters.
    engine::SceneManager::Register(
        "Game", [fourBall = mode == GameMode::FourBall](engine::Scene& s) { BuildMatchScene(s, fourBall); });
    engine::SceneManager::LoadScene("Game");
    // Both callers read GameManager::Instance after these frames and throw if it is still null.
    app.RunFrames(2);
    engine::Time::SetFixedDeltaTime(TableWorld::kStep);
}

// The success count is a parameter because RunReferee takes it before the judging, while the
// verdict is read from the controller after it.
json VerdictJson(GameManager& gm, int success, bool turnPasses) {
    const StrokeVerdict& v = gm.m_verdict;
    return json{{"points", v.points},      {"bank", v.bank},         {"extra", v.extra},
                {"damage", v.damage},      {"m_iSuccess", success},  {"turnPasses", turnPasses},
                {"caption", v.caption},    {"captions", v.captions}, {"bannerTitle", v.bannerTitle},
                {"bannerSub", v.bannerSub}};
}

}  // namespace

// The parser keeps references to the members and writes into them, so this object must stay in
// place until parsing is done. The defaults shown in the help are the member initialisers.
RefereeCommands::RefereeCommands(CLI::App& cli) {
    m_referee = cli.add_subcommand("referee", "feed one stroke's contact reports into the referee");
    m_referee->add_option("--mode", m_mode, "threeball or fourball")->capture_default_str();
    // The turn is later used as a seat number for the panels, so other values are stopped here.
    m_referee->add_option("--turn", m_turn, "the seat to play, 0 or 1")->check(CLI::Range(0, 1));
    m_referee->add_flag("--last", m_last, "four-ball: the shooter is on the last point");
    m_referee->add_flag("--fight", m_fight, "three-ball fight: scores drain the opponent's energy");
    m_referee
        ->add_option(
            "--log", m_log,
            "contacts in order: a ball number, 10 for a cushion, k for one kiss report (a kiss is k,k)")
        ->required();

    m_match = cli.add_subcommand("match", "random strokes through the real turn flow and shot clock");
    m_match->add_option("--play", m_play, "practice:threeball:double or practice:fourball:double")
        ->capture_default_str();
    m_match->add_option("--seed", m_seed, "seed of the strokes")->capture_default_str();
    m_match->add_option("--strokes", m_strokes, "strokes to play at most")->check(CLI::Range(1, 1000000));
    m_match->add_flag("--json", m_json, "print JSON");
    m_match->add_flag("--quiet", m_quiet, "no line per stroke");
    m_match->add_flag("--again", m_again, "start a new match after each end until the strokes are played");
    m_match->add_option("--replay-out", m_replayOut, "keep the (first) match as a replay file");
}

bool RefereeCommands::Chosen() const {
    return m_referee->parsed() || m_match->parsed();
}

// Call it only when Chosen returned true: with neither subcommand parsed it would fall through to
// a match.
int RefereeCommands::Run() {
    return m_referee->parsed() ? RunReferee() : RunMatch();
}

// The options are checked and the log is parsed before the Application is made, so refused input
// does not start the engine.
int RefereeCommands::RunReferee() {
    const int mode = ParseMode(m_mode);
    if (m_fight && mode != GameMode::ThreeBall) throw std::invalid_argument("--fight is a three-ball game");
    if (m_last && mode != GameMode::FourBall) throw std::invalid_argument("--last is a four-ball rule");
    const std::vector<int> log = ContactLog::Parse(m_log, m_turn, mode == GameMode::FourBall);

    engine::Application app;
    OpenMatch(app, mode, GameType::DoubleMode);
    app.RunSeconds(0.2f);  // the panels' targets
    GameManager* gm = GameManager::Instance;
    if (!gm) throw std::runtime_error("the game scene did not start");
    // The scene has already started as a practice double by now, so only the stroke fed below runs
    // under the fight's mode.
    if (m_fight) {
        global::gameMode.iMenu = MenuMode::Multi;
        global::gameMode.iType = GameType::FightMode;
    }
    // The seat and its last-point flag have to be in place before the stroke begins, since the
    // contacts are fed and judged for that seat.
    gm->m_iTurnIndex = m_turn;
    if (PlayerInfo* p = gm->Panel(m_turn)) p->m_bLastScore = m_last;
    ContactLog::BeginStroke(*gm);
    ContactLog::Feed(*gm, log);
    // Read before JudgeStrokeEnd, so the output shows the value the contacts left, whatever the
    // judging does to it.
    const int success = gm->m_iSuccess;
    gm->JudgeStrokeEnd();
    json out{{"mode", m_mode}, {"turn", m_turn}, {"log", m_log}};
    out.update(VerdictJson(*gm, success, gm->m_bTurnChange));
    if (PlayerInfo* p = gm->Panel(m_turn)) out["limitScore"] = p->m_iLimitScore;
    out["gameOver"] = gm->m_bGameOver;
    std::cout << out.dump() << "\n";
    engine::SceneManager::Reset();
    return 0;
}

namespace {

// Used at two levels: PlayMatch fills one for its own match and folds it into the caller's, which
// covers the whole run. An empty failure means that all went well.
struct MatchTally {
    int strokes = 0, turns = 0, timeOuts = 0;
    double longest = 0;
    std::string failure;
};

// One match to its end or to the stroke budget. The players aim anywhere, at any power and spin, and
// now and then let the shot clock run out.
json PlayMatch(engine::Application& app, const Play& play, engine::Random& rnd, int budget, bool verbose,
               MatchTally& all, const std::string& replayOut) {
    OpenMatch(app, play.mode, play.type);
    GameManager* gm = GameManager::Instance;
    if (!gm) throw std::runtime_error("the game scene did not start");
    // Attached before the first stroke, so the tape can follow the match from its start. It stays
    // null when no replay file was asked for.
    MatchTape* tape = replayOut.empty() ? nullptr : MatchTape::Attach(*gm, false);
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr int kCueRow = 0;
    // Generous bounds: a turn starts within seconds of the last stroke (or of a time-out), a stroke
    // ends within two minutes of game time. Beyond them the flow has hung.
    auto runUntil = [&](const std::function<bool()>& pred, float seconds) {
        // The limit is handed over as a number of frames: 120 seconds become 7200 frames of 1/60
        // s. The result tells whether the condition came true in time.
        return app.RunUntil(pred, static_cast<int>(seconds * 60), kFrame);
    };
    const double gameStart = engine::Time::timeAsDouble();
    MatchTally t;
    int turnsPlayed = 0;  // turn starts the players have had
    while (t.strokes < budget && !gm->m_bGameOver) {
        // Comparing the controller's turn count with the turns already taken keeps one turn from
        // being played twice. The end of the game also ends the wait, hence the second test below.
        if (!runUntil(
                [&] { return gm->m_bGameOver || (gm->m_iTurnsStarted > turnsPlayed && !gm->bRunningBall); },
                60)) {
            t.failure = "no turn started after stroke " + std::to_string(all.strokes + t.strokes);
            break;
        }
        if (gm->m_bGameOver) break;
        // Takes over the controller's count instead of adding one, so turns that went by unplayed
        // are not made up for later.
        turnsPlayed = gm->m_iTurnsStarted;
        ++t.turns;
        const int seat = gm->m_iTurnIndex;
        // About one turn in fifty is left to run out. In single mode the test stops before the
        // draw, so the same seed gives other strokes there than in double mode.
        if (play.type != GameType::SingleMode && rnd.Value() < 0.02f) {
            // The wait is for a rise above this count, so earlier time-outs cannot satisfy it.
            const int before = gm->m_iTimeOuts;
            if (!runUntil([&] { return gm->m_iTimeOuts > before; }, 40)) {
                t.failure = "the shot clock never ran out";
                break;
            }
            ++t.timeOuts;
            continue;
        }
        app.RunSeconds(rnd.Range(0.05f, 2.0f), kFrame);              // aiming
        if (gm->bRunningBall || gm->m_iTurnIndex != seat) continue;  // the clock beat the player

        // The ball at the seat's own index is that player's cue ball. The cast is unchecked and
        // needs the entry to be a BallCollision.
        auto* cue = static_cast<BallCollision*>(gm->balls[static_cast<size_t>(seat)]);
        const CueData& row = CueDataInfo::cues[kCueRow];
        // Between a quarter and the whole of the cue's force: an iPower of 6 gives 2.5 to 10.
        const float cueforce = static_cast<float>(row.iPower + 4) * rnd.Range(0.25f, 1.0f);
        // Braced initialisers are evaluated from left to right, so the draws come in a fixed
        // order: aim, elevation, then the two spins. Reordering them would change the strokes a
        // seed stands for.
        const StrokeImpulse impulse =
            StrokeFromPose({.ballCentre = cue->Position(),
                            .aimDeg = rnd.Range(0.0f, 360.0f),
                            .elevationDeg = rnd.Range(0.0f, 12.0f),
                            .spin = {rnd.Range(-0.8f, 0.8f), rnd.Range(-0.8f, 0.8f)},
                            .cueSpin = row.iSpin * 0.016f},
                           cueforce);
        gm->Recorder().Clear();  // a long run keeps only what the last stroke showed
        // The controller hears of the shot before the ball gets its impulse, and the wait below
        // then follows the controller's bStart.
        gm->OnShoot(cueforce);
        cue->PushShot(rnd.Range(30, 71));
        cue->Shot(impulse.force, impulse.point, cueforce);
        const double t0 = engine::Time::timeAsDouble();
        ++t.strokes;
        if (!runUntil([&] { return !gm->bStart; }, 120)) {
            t.failure = "stroke " + std::to_string(all.strokes + t.strokes) + " never ended";
            break;
        }
        t.longest = std::max(t.longest, engine::Time::timeAsDouble() - t0);
        if (verbose) {
            const StrokeVerdict& v = gm->m_verdict;
            // The temporary strings live until the printf statement ends, so their c_str pointers
            // hold for the call.
            std::printf("stroke %d seat %d: %s%s\n", all.strokes + t.strokes, seat,
                        v.points ? ("+" + std::to_string(v.points)).c_str() : "no point",
                        v.caption.empty() ? "" : (" (" + v.caption + ")").c_str());
        }
    }
    // Let the last turn start, or the match end, before reading the score.
    if (t.failure.empty() && !gm->m_bGameOver)
        runUntil([&] { return gm->m_bGameOver || !gm->bRunningBall; }, 60);

    const std::vector<int>& results = gm->Recorder().results;
    // The last result is turned round to give the winner: 0 means seat 1 won and 1 means seat 0.
    // Without a result it is -1, which PrintMatch shows as no winner yet.
    const int winner = results.empty() ? -1 : 1 - results.back();
    // Here timeOuts counts only the turns left to run out on purpose, while shotClockTimeOuts is
    // the controller's own count.
    json out{{"strokes", t.strokes},
             {"turns", t.turns},
             {"timeOuts", t.timeOuts},
             {"inning", global::iInning},
             {"shotClockTimeOuts", gm->m_iTimeOuts},
             {"gameOver", gm->m_bGameOver},
             {"winner", winner},
             {"gameSeconds", engine::Time::timeAsDouble() - gameStart}};
    for (int i = 0; i < 2; ++i) {
        const Score& s = global::score[static_cast<size_t>(i)];
        PlayerInfo* p = gm->Panel(i);
        // The seats entry does not exist yet on the first pass; push_back turns the null value
        // into an array.
        out["seats"].push_back({{"score", s.iScore},
                                {"innings", s.iInning},
                                {"highRun", s.iHighScore},
                                {"misses", s.iFail},
                                {"bankShots", s.iDoubleScoreCount},
                                {"target", p ? p->m_iLimitScore : 0}});
    }
    // Saved while the scene still stands, because the tape was attached to its GameManager. A
    // failed save throws and ends the run.
    if (tape) {
        std::string error;
        if (!replay_file::Save(replayOut, tape->Tape(), error)) throw std::runtime_error(error);
        out["replay"] = replayOut;
    }
    // Nothing may use gm, the panels or the tape after this. It also clears the way for the next
    // match to load its own scene.
    engine::SceneManager::Reset();
    all.strokes += t.strokes;
    all.turns += t.turns;
    all.timeOuts += t.timeOuts;
    all.longest = std::max(all.longest, t.longest);
    // Overwriting loses nothing, as RunMatch stops at the first match that fails.
    all.failure = t.failure;
    return out;
}

// The keys and number types must match what PlayMatch writes; a field renamed there has to be
// renamed here too.
void PrintMatch(const json& m) {
    std::printf("%d strokes, %d turns, %d time-outs, inning %d, %.0f s of game time\n",
                m["strokes"].get<int>(), m["turns"].get<int>(), m["timeOuts"].get<int>(),
                m["inning"].get<int>(), m["gameSeconds"].get<double>());
    for (int i = 0; i < 2; ++i) {
        const json& s = m["seats"][static_cast<size_t>(i)];
        std::printf("  seat %d: score %d of %d, innings %d, high run %d, misses %d, bank shots %d\n", i,
                    s["score"].get<int>(), s["target"].get<int>(), s["innings"].get<int>(),
                    s["highRun"].get<int>(), s["misses"].get<int>(), s["bankShots"].get<int>());
    }
    const int winner = m["winner"].get<int>();
    if (winner >= 0)
        std::printf("  winner: seat %d\n", winner);
    else
        std::printf("  no winner yet\n");
}

}  // namespace

int RefereeCommands::RunMatch() {
    const Play play = ParsePlay(m_play);
    engine::Random::SeedShared(m_seed);
    engine::Random rnd;
    // The players draw from a generator of their own, apart from the shared one, so draws made
    // from the shared one do not shift their strokes. Seed 1 becomes 7932 here.
    rnd.Seed(m_seed * 7919 + 13);

    engine::Application app;
    const auto wallStart = std::chrono::steady_clock::now();
    MatchTally all;
    json matches = json::array();
    // At least one match is played, and each gets what is left of the budget: after 60 of 100
    // strokes the next may use 40. Only the first finds the list empty and so gets the replay
    // path. Lines per stroke are off with --json, which keeps them out of the JSON.
    do {
        matches.push_back(PlayMatch(app, play, rnd, m_strokes - all.strokes, !m_quiet && !m_json, all,
                                    matches.empty() ? m_replayOut : std::string()));
        if (!m_json) PrintMatch(matches.back());
    } while (m_again && all.failure.empty() && all.strokes < m_strokes);
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();

    if (m_json) {
        json out{{"play", m_play},     {"seed", m_seed},           {"strokes", all.strokes},
                 {"turns", all.turns}, {"timeOuts", all.timeOuts}, {"longestStrokeSeconds", all.longest},
                 {"wallMs", wallMs},   {"matches", matches}};
        // The key is present only after a failure, so its mere presence tells a reader that the
        // run broke off.
        if (!all.failure.empty()) out["failure"] = all.failure;
        std::cout << out.dump() << "\n";
    } else {
        if (matches.size() > 1)
            std::printf("%zu matches, %d strokes, %d time-outs, longest stroke %.1f s\n", matches.size(),
                        all.strokes, all.timeOuts, all.longest);
        std::printf("%.0f ms\n", wallMs);
        if (!all.failure.empty()) std::printf("FAILED: %s\n", all.failure.c_str());
    }
    return all.failure.empty() ? 0 : 1;
}
