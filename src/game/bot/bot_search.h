// The practice opponent's choice of stroke: strokes sampled over aim, power, spin and elevation, each
// played on a simulated table by a StrokeJudge, the scoring ones refined and weighed by how they leave
// the balls. The level sets the budget of strokes and the noise on the stroke that is finally played.
//
//   SimWorkers judge(SimWorkers::Beside(exe), 4);
//   BotChoice c = ChooseStroke(judge, {.fourBall = false, .balls = {...}}, 5, seed);
//   BotStroke played = WithNoise(c.stroke, 5, seed);
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

struct BotStroke {
    float aimDeg = 0;  // 0 = +x, 90 = +z
    float power = 0.5f;
    float elevationDeg = 0;
    engine::Vector2 spin{};  // lever, each -1..1: x right, y top
};

// Ball positions (x, z) by slot; slot 0 is the shooter's cue ball (the seats' balls swapped for seat 1).
struct BotTable {
    bool fourBall = false;
    std::vector<engine::Vector2> balls;
};

struct StrokeOutcome {
    int points = 0;                           // the referee's points for the stroke (0: no score)
    bool foul = false;                        // the turn passes with a penalty (four-ball)
    std::vector<engine::Vector2> finalBalls;  // by slot
};

class StrokeJudge {
public:
    virtual ~StrokeJudge() = default;
    // One outcome per stroke, in order. Throws std::runtime_error when the simulator is gone.
    virtual std::vector<StrokeOutcome> Judge(const BotTable& table,
                                             const std::vector<BotStroke>& strokes) = 0;
};

struct BotLevel {
    int samples;       // strokes sampled at random
    int refine;        // strokes tried around the best scoring ones
    float aimNoise;    // degrees, standard deviation on the played stroke
    float powerNoise;  // fraction of the power
    float spinNoise;   // lever units
};
// Levels 1..5 (others are clamped).
const BotLevel& LevelSettings(int level);

struct BotChoice {
    BotStroke stroke;
    bool scores = false;  // the chosen stroke scored in the search
    float value = 0;
    int judged = 0;  // strokes played on the simulated table
};

BotChoice ChooseStroke(StrokeJudge& judge, const BotTable& table, int level, std::uint64_t seed);
// The stroke as the bot's hand plays it: the level's noise added, kept in the cue's ranges.
BotStroke WithNoise(const BotStroke& s, int level, std::uint64_t seed);
