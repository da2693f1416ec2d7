// The search's chosen stroke, played on the real table, scores from fixed positions; the hand's noise
// leaves the top level's stroke alone and keeps every level's within the cue's ranges.
#include "game/bot/bot_search.h"

#include <gtest/gtest.h>

#include "game/bot/sim_workers.h"
#include "game/scenes/table_sim.h"

namespace {

struct Position {
    const char* name;
    BotTable table;
};

TEST(BotSearch, TopLevelStrokeScoresFromFixedPositions) {
    const Position positions[] = {
        {"opening", {.fourBall = false, .balls = {{-7, -1.25f}, {-5, 0}, {5, 0}}}},
        {"balls in a corner", {.fourBall = false, .balls = {{0, 0}, {8, 3.5f}, {7.2f, 4}}}},
        {"object balls apart, cue on a cushion",
         {.fourBall = false, .balls = {{-9.5f, 2}, {6, -3}, {-2, 4}}}},
        {"four-ball", {.fourBall = true, .balls = {{-6, 0}, {6, 2}, {2, -1}, {4, 1.5f}}}},
    };
    TableSim sim;
    TableJudge judge(sim);
    for (const Position& p : positions) {
        SCOPED_TRACE(p.name);
        // A fixed seed draws the same strokes on each run, so a failure can be repeated.
        const BotChoice c = ChooseStroke(judge, p.table, 5, 42);
        EXPECT_TRUE(c.scores);
        // Level 5 has zero noise, so the chosen stroke is replayed as it was judged.
        const BotStroke s = WithNoise(c.stroke, 5, 42);
        const ShotResult r = sim.Play(SpecOf(p.table, s));
        EXPECT_GT(r.verdict.points, 0) << "aim " << s.aimDeg << " power " << s.power;
    }
}

TEST(BotSearch, NoiseGrowsDownTheLevelsAndStaysInRange) {
    // Values sit close to the limits, so noise pushes aim past 360, power past 1 and spin past
    // 0.9, exercising the wrap and clamps.
    const BotStroke s{.aimDeg = 359.9f, .power = 0.99f, .elevationDeg = 0, .spin = {0.89f, -0.89f}};
    const BotStroke top = WithNoise(s, 5, 7);
    // Wrapping adds 720 and takes the remainder, which can disturb the last bits, hence the
    // tolerant comparison.
    EXPECT_FLOAT_EQ(top.aimDeg, s.aimDeg);
    EXPECT_FLOAT_EQ(top.power, s.power);
    float spread[2] = {0, 0};
    for (int level : {1, 4})
        for (std::uint64_t seed = 0; seed < 200; ++seed) {
            const BotStroke n = WithNoise(s, level, seed);
            ASSERT_GE(n.aimDeg, 0);
            ASSERT_LT(n.aimDeg, 360);
            ASSERT_LE(n.power, 1);
            ASSERT_GT(n.power, 0);
            ASSERT_LE(std::fabs(n.spin.x), 1);
            ASSERT_LE(std::fabs(n.spin.y), 1);
            // Aim is compared the short way round: 359.9 against 0.3 differs by 359.6, which
            // counts as 0.4.
            float d = std::fabs(n.aimDeg - s.aimDeg);
            spread[level == 1 ? 0 : 1] += std::fmin(d, 360 - d);
        }
    // Both sums cover the same 200 seeds. The aim deviations are 0.6 and 0.07, so a factor of 2
    // leaves ample margin.
    EXPECT_GT(spread[0], 2 * spread[1]);
}

}  // namespace
