// The Game scene played headless, one stroke at a time, on the real match controller and balls at 60
// frames per second: what billiards-sim, the tuning report and the benchmark run. The controller's own
// recorder stands in for the screen, the sound and the network; nothing of a stroke outlives it.
//
//   TableSim sim;                          // one per process: it owns the frame loop
//   ShotResult r = sim.Play({.layout = "practice3", .aimDeg = 10, .power = 0.8f});
//   for (const ShotContact& c : r.contacts) ...   // the cue ball's contacts, in order
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/match/rules.h"
#include "game/scenes/table_tuning.h"

namespace engine {
class Application;
}
class GameManager;

struct ShotSpec {
    std::string layout = "practice3";  // practice3, practice4 or stage:N
    // Ball positions (x, z) by ball number; x = 100 or beyond the table leaves a ball out of play.
    std::vector<engine::Vector2> balls;
    float aimDeg = 0;        // 0 = +x, 90 = +z
    float power = 1;         // 0..1 of the cue's full strength
    float elevationDeg = 0;  // 0..90
    engine::Vector2 spin{};  // spin lever, each -1..1: x right, y top
    int push = 50;           // 0..100, 50 neutral
    int cue = 0;             // catalogue row
    float traceMs = 0;       // > 0: a sample of every ball every traceMs of game time
    float maxSeconds = 60;
    // Instead of a stroke: the cue ball starts rolling with this velocity, plus side spin (about the
    // vertical axis, in radians per second; positive turns it anticlockwise seen from above).
    std::optional<engine::Vector3> rolling;
    float sideSpin = 0;
    // Instead of aim and power: this impulse, applied this far from the cue ball's centre, with this
    // cue force (a replay's stroke as the device that played it gave it).
    std::optional<engine::Vector3> impulse;
    engine::Vector3 impulseOffset{};
    float impulseCueforce = 0;
    int cueBall = 0;      // the ball struck
    bool measure = true;  // path lengths and stop times (a little work every step)
};

struct ShotContact {
    int ball;     // the ball the cue ball touched, or 10 for a cushion
    int cushion;  // 1 long ("Cushion"), 2 short ("Cushion2"), 0 for a ball
    double time;  // game seconds since the stroke
    engine::Vector3 point;
};

struct BallSample {
    engine::Vector3 position, velocity, angularVelocity;
};
struct TraceSample {
    double time;
    std::vector<BallSample> balls;  // by ball number, balls in play only (others are zero)
};

struct ShotResult {
    std::vector<ShotContact> contacts;
    int kisses = 0;  // object-ball-to-object-ball contact reports (two per contact)
    std::vector<bool> inPlay;
    std::vector<engine::Vector3> finalPosition;
    std::vector<float> pathLength;  // centre travel of each ball
    std::vector<float> stopTime;    // game seconds until each ball last moved
    double simSeconds = 0;          // from the stroke until every ball rested
    long long steps = 0;
    double wallMs = 0;  // the frame loop only, not the set-up
    bool settled = false;
    float launchSpeed = 0;  // cue ball speed right after the impulse
    std::vector<TraceSample> trace;
    // The referee's verdict: m_iSuccess when the balls stopped, and whether the turn would pass.
    StrokeVerdict verdict;
    int success = -1;
    bool turnPasses = true;
};

class TableSim {
public:
    explicit TableSim(const TableTuning& tuning = {});
    ~TableSim();

    // Throws std::invalid_argument with a readable message for a spec that cannot be played.
    ShotResult Play(const ShotSpec& spec);
    static void Validate(const ShotSpec& spec);
    const TableTuning& tuning() const { return m_tuning; }

private:
    TableTuning m_tuning;
    std::unique_ptr<engine::Application> m_app;
};
