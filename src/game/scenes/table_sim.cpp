/*
 * Plays a single stroke in the Game scene, built without visuals, and returns what happened. Play
 * validates the spec, switches the global game mode, reloads the scene, places the balls, strikes
 * the cue ball and runs frames until the balls rest or the time limit passes. A fixed-step hook
 * gathers path lengths, stop times, launch speed and trace samples while the frames run; contacts
 * and the verdict are read from the GameManager afterwards. The game mode, clock and scene
 * registration are process-wide, so strokes have to be played one after another.
 */
#include "game/scenes/table_sim.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_data_info.h"
#include "game/physics/stroke.h"
#include "game/scenes/game_table.h"

using engine::Vector2;
using engine::Vector3;

namespace {

struct Layout {
    int menu;
    int mode;
    int stage;  // 1-based, missions only
};

// Throws std::invalid_argument for a name it does not know. The stage number must use up the whole
// rest of the name: "stage:12" gives 12, while "stage:12a" fails because stoi reads only 2 of the
// 3 characters. A number too large for int is caught and fails the same way.
Layout ParseLayout(const std::string& name) {
    if (name == "practice3") return {MenuMode::Practice, GameMode::ThreeBall, 0};
    if (name == "practice4") return {MenuMode::Practice, GameMode::FourBall, 0};
    if (name.rfind("stage:", 0) == 0) {
        const std::string n = name.substr(6);
        std::size_t used = 0;
        int stage = 0;
        try {
            stage = std::stoi(n, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (n.empty() || used != n.size() || stage < 1)
            throw std::invalid_argument("layout \"" + name + "\": the stage must be a number from 1");
        return {MenuMode::Mission, GameMode::ThreeBall, stage};
    }
    throw std::invalid_argument("unknown layout \"" + name + "\" (practice3, practice4 or stage:N)");
}

// Table positions are flat: x runs along the table and this y is the world's z. Both edges are
// exclusive.
bool OnTable(Vector2 p) {
    return std::fabs(p.x) < 10 && std::fabs(p.y) < 5;
}

void Require(bool ok, const std::string& what) {
    if (!ok) throw std::invalid_argument(what);
}

// The timed part of a stroke, and nothing else: kept out of line so that an instruction count can be
// taken of it alone (valgrind --tool=callgrind --toggle-collect='*PlayUntilRest*').
[[gnu::noinline]] bool PlayUntilRest(engine::Application& app, const std::vector<BallCollision*>& balls,
                                     const std::vector<bool>& inPlay, double start, int maxFrames) {
    const std::size_t count = balls.size();
    for (int f = 0; f < maxFrames; ++f) {
        app.Frame(1.0f / 60.0f);
        // No rest is accepted in the first 0.1 s, about six frames, so a ball still marked asleep
        // right after the stroke cannot end the run at once.
        if (engine::Time::timeAsDouble() - start < 0.1) continue;
        bool resting = true;
        for (std::size_t i = 0; i < count && resting; ++i) resting = !inPlay[i] || balls[i]->bSleep;
        if (resting) return true;
    }
    return false;
}

}  // namespace

TableSim::TableSim(const TableTuning& tuning)
    : m_tuning(tuning), m_app(std::make_unique<engine::Application>()) {}

TableSim::~TableSim() {
    // The destructor body runs before the members are destroyed, so the scenes are reset while the
    // application still exists.
    engine::SceneManager::Reset();
}

// Throws std::invalid_argument at the first rule broken. The layout is parsed first because the
// number of balls, and with it the ball radius, depends on it.
void TableSim::Validate(const ShotSpec& s) {
    const Layout layout = ParseLayout(s.layout);
    Require(std::isfinite(s.aimDeg), "--aim must be a number of degrees");
    Require(std::isfinite(s.power) && s.power > 0 && s.power <= 1, "--power must be above 0 and at most 1");
    Require(std::isfinite(s.elevationDeg) && s.elevationDeg >= 0 && s.elevationDeg <= 90,
            "--elevation must be from 0 to 90 degrees");
    Require(std::isfinite(s.spin.x) && std::isfinite(s.spin.y) && std::fabs(s.spin.x) <= 1 &&
                std::fabs(s.spin.y) <= 1,
            "--spin must be two numbers from -1 to 1");
    Require(s.push >= 0 && s.push <= 100, "--push must be from 0 to 100");
    Require(s.cue >= 0 && s.cue < CueDataInfo::kCount, "--cue must be a catalogue row from 0 to 9");
    Require(std::isfinite(s.traceMs) && s.traceMs >= 0, "--trace must be a positive number of milliseconds");
    Require(s.traceMs == 0 || s.traceMs >= 1, "--trace must be at least 1 ms (the physics step)");
    Require(std::isfinite(s.maxSeconds) && s.maxSeconds > 0 && s.maxSeconds <= 600,
            "the time limit must be from 0 to 600 s");
    const int count = layout.mode == GameMode::FourBall ? 4 : 3;
    Require(s.balls.empty() || static_cast<int>(s.balls.size()) == count,
            "--balls needs " + std::to_string(count) + " positions for " + s.layout);
    for (std::size_t i = 0; i < s.balls.size(); ++i) {
        const Vector2 p = s.balls[i];
        Require(std::isfinite(p.x) && std::isfinite(p.y),
                "--balls: position " + std::to_string(i) + " is not finite");
        const bool off = std::fabs(p.x) >= 100 || std::fabs(p.y) >= 100;
        // The radius is 0.21648 with three balls and 0.24354 with four. With three, a centre may
        // therefore reach x 9.78352 and y 4.78352, and two centres must be at least 0.43296 apart.
        // Balls out of play skip both checks.
        const float r = 0.02706f * (count == 4 ? 9 : 8);
        Require(off || (std::fabs(p.x) <= 10 - r && std::fabs(p.y) <= 5 - r),
                "--balls: ball " + std::to_string(i) + " at (" + std::to_string(p.x) + ", " +
                    std::to_string(p.y) + ") is neither on the cloth nor out of play (x = 100)");
        for (std::size_t j = 0; j < i; ++j)
            if (!off && OnTable(s.balls[j]))
                Require((s.balls[j] - p).Magnitude() >= 2 * r,
                        "--balls: balls " + std::to_string(j) + " and " + std::to_string(i) + " overlap");
    }
    Require(s.balls.empty() || OnTable(s.balls[0]), "--balls: the cue ball (ball 0) must be on the table");
    if (layout.menu == MenuMode::Mission) {
        // The stage is loaded here only to check that it can be read, so a bad one is reported
        // before any global state changes.
        StageReadResult r = LoadMissionStage(layout.stage);
        Require(r.data.has_value(), r.error);
    }
}

ShotResult TableSim::Play(const ShotSpec& spec) {
    Validate(spec);
    const Layout layout = ParseLayout(spec.layout);
    // The stroke's mode is the process's only while the stroke lasts, a throw included.
    struct KeepMode {
        GameModeData mode = global::gameMode;
        int mission = global::iMissionPlay;
        ~KeepMode() {
            global::gameMode = mode;
            global::iMissionPlay = mission;
        }
    } keepMode;
    global::gameMode.iMenu = layout.menu;
    global::gameMode.iMode = layout.mode;
    global::gameMode.iType = layout.menu == MenuMode::Mission ? GameType::Mission : GameType::SingleMode;
    global::gameMode.bWaitingPractice = false;
    // The layout counts stages from 1 and the global from 0: stage 3 is stored as 2, and practice
    // as -1.
    global::iMissionPlay = layout.stage - 1;

    // The registered builder outlives this call, so it captures copies of the tuning and layout
    // instead of references.
    const TableTuning tuning = m_tuning;
    engine::SceneManager::Register("Game", [tuning, layout](engine::Scene& s) {
        GameManager* gm = BuildGameTable(s, {.visuals = false,
                                             .cosmetics = false,
                                             .fourBall = layout.mode == GameMode::FourBall,
                                             .tuning = tuning});
        // The tool plays the strokes itself, and nothing of the match leaves the process: the turn start
        // stays out of the way, and the controller's own recorder takes the sounds.
        gm->m_bToolStrokes = true;
        gm->Use({.sound = &gm->Recorder().sound, .link = &gm->Recorder()});
    });
    engine::SceneManager::LoadScene("Game");
    // Every stroke starts on the same beat of frames and physics steps, so the same stroke plays the same.
    m_app->RunFrames(1);
    engine::Time::Reset();
    engine::Time::SetFixedDeltaTime(TableWorld::kStep);
    m_app->RunFrames(2);
    GameManager* gm = GameManager::Instance;
    if (!gm) throw std::runtime_error("the game scene did not start");

    const int count = gm->BallsInPlay();
    std::vector<BallCollision*> balls;
    for (int i = 0; i < count; ++i) balls.push_back(static_cast<BallCollision*>(gm->balls[i]));
    // With no positions given, the balls stay where the scene put them. A ball off the table is
    // deactivated, and the inPlay flags taken below then leave it out of the rest test, the path
    // sums and the trace.
    for (std::size_t i = 0; i < spec.balls.size(); ++i) {
        const Vector2 p = spec.balls[i];
        if (OnTable(p)) {
            balls[i]->SetPosition({p.x, TableGeometry::kBallY, p.y});
            balls[i]->Halt();
        } else {
            balls[i]->Object().SetActive(false);
        }
    }

    ShotResult r;
    for (BallCollision* b : balls) r.inPlay.push_back(b->gameObject().activeSelf());
    r.pathLength.assign(count, 0);
    r.stopTime.assign(count, 0);

    double start = 0;
    auto now = [&] { return engine::Time::timeAsDouble() - start; };
    const std::size_t logged = gm->m_contactLog.size();  // the set-up's, not the stroke's

    std::vector<Vector3> last(count);
    for (int i = 0; i < count; ++i) last[i] = balls[i]->body()->Position();
    double nextSample = 0;
    auto sample = [&](double t) {
        // There is an entry for every ball, so the index stays the ball number; balls out of play
        // keep a default entry.
        TraceSample s{t, std::vector<BallSample>(count)};
        for (int i = 0; i < count; ++i)
            if (r.inPlay[i]) {
                const engine::physics::Body* b = balls[i]->body();
                s.balls[i] = {balls[i]->Position(), b->Velocity(), b->AngularVelocity()};
            }
        r.trace.push_back(std::move(s));
    };
    const int64_t stepsBefore = gm->m_iPhysicsSteps;
    // Without measure or a trace there is no hook, which leaves path lengths and stop times at 0
    // and the trace empty.
    const bool watchSteps = spec.measure || spec.traceMs > 0;
    // Unsubscribed however the stroke ends, a throw included.
    struct StepHook {
        engine::Application& app;
        engine::Subscription id;
        ~StepHook() {
            if (id) app.onFixedStep.Unsubscribe(id);
        }
    } stepHook{*m_app, !watchSteps ? 0 : m_app->onFixedStep.Subscribe([&] {
                   const double t = now();
                   for (int i = 0; i < count; ++i) {
                       if (!r.inPlay[i]) continue;
                       const Vector3 p = balls[i]->body()->Position();
                       const float d = (p - last[i]).Magnitude();
                       // Summing the distance of each step measures the path as travelled, curves
                       // and rebounds included. Steps of 1e-7 or less are ignored, so stopTime
                       // keeps the time of the last step with real movement.
                       if (d > 1e-7f) {
                           r.pathLength[i] += d;
                           r.stopTime[i] = static_cast<float>(t);
                       }
                       last[i] = p;
                   }
                   if (r.launchSpeed == 0) r.launchSpeed = balls[0]->Speed();
                   // Samples fall due at 0 and then every traceMs: at 10 ms, the second is due at
                   // 0.01 s. The 1e-9 keeps rounding in the summed times from pushing a sample to
                   // the next step.
                   if (spec.traceMs > 0 && t + 1e-9 >= nextSample) {
                       sample(t);
                       nextSample += spec.traceMs / 1000.0;
                   }
               })};

    // The stroke, as the cue makes it: surface shaping, then one impulse on the cue ball.
    const int cueIndex = spec.cueBall >= 0 && spec.cueBall < count ? spec.cueBall : 0;
    gm->evOnChangeCueBall.Invoke(cueIndex);
    BallCollision* cue = balls[static_cast<size_t>(cueIndex)];
    cue->Halt();
    const CueData& row = CueDataInfo::cues[spec.cue];
    // A row with iPower 6 at power 0.5 gives a cueforce of 5. A direct impulse brings its own
    // cueforce instead.
    const float cueforce =
        spec.impulse ? spec.impulseCueforce : static_cast<float>(row.iPower + 4) * spec.power;
    StrokeImpulse impulse = StrokeFromPose({.ballCentre = cue->Position(),
                                            .aimDeg = spec.aimDeg,
                                            .elevationDeg = spec.elevationDeg,
                                            .spin = spec.spin,
                                            .cueSpin = row.iSpin * 0.016f},
                                           cueforce);
    gm->bRunningBall = true;
    // The referee's stroke starts as the stroke watcher starts it.
    gm->m_bTurnChange = true;
    gm->m_bHitball = false;
    gm->StartVerdict();
    gm->evOnShoot.Invoke();
    // Times in the result count from here, after the set-up frames.
    start = engine::Time::timeAsDouble();
    cue->PushShot(spec.push);
    // A rolling start wins over a direct impulse, and both win over the impulse worked out from
    // the cue's pose.
    if (spec.rolling) {
        const float radius = cue->sphere()->collider()->Radius();
        const Vector3 v = *spec.rolling;
        cue->body()->SetVelocity(v);
        // Up cross v, divided by the radius, is the spin of rolling without slipping. For v (2, 0,
        // 0) and radius 0.2 it is (0, 0, -10), which moves the ball's lowest point by -2 along x
        // and cancels v there. sideSpin adds turning about the vertical axis only.
        cue->body()->SetAngularVelocity(Vector3::Cross(Vector3::up(), v) / radius +
                                        Vector3{0, spec.sideSpin, 0});
    } else if (spec.impulse) {
        cue->Shot(*spec.impulse, cue->Position() + spec.impulseOffset, cueforce);
    } else {
        cue->Shot(impulse.force, impulse.point, cueforce);
    }

    const auto wallStart = std::chrono::steady_clock::now();
    // The limit becomes a count of 60 Hz frames plus one, so 10 s allows 601. Reaching it leaves
    // settled false, and the results below are still filled in.
    r.settled = PlayUntilRest(*m_app, balls, r.inPlay, start, static_cast<int>(spec.maxSeconds * 60) + 1);
    r.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    r.simSeconds = now();
    r.steps = gm->m_iPhysicsSteps - stepsBefore;
    r.kisses = gm->iHitBallTotal;
    for (BallCollision* b : balls) r.finalPosition.push_back(b->Position());

    // Entries before logged belong to the set-up and are skipped.
    for (std::size_t i = logged; i < gm->m_contactLog.size(); ++i) {
        const GameManager::LoggedContact& c = gm->m_contactLog[i];
        r.contacts.push_back({c.code, c.cushion, c.time - start, c.pos});
    }
    r.success = gm->m_iSuccess;
    gm->JudgeStrokeEnd();
    // The flag was set to true before the stroke, so it reads false here only if play or the
    // judging cleared it; it has to be read after JudgeStrokeEnd.
    r.turnPasses = gm->m_bTurnChange;
    r.verdict = gm->m_verdict;
    // The balls are stopped last, once their final positions and the verdict have been taken.
    gm->StopBallAll();
    return r;
}
