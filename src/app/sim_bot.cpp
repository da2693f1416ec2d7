/*
 * Measures how often the bot scores from random positions, level by level. For each turn
 * RunBotTurns draws a table, has the worker processes search for a stroke, adds noise and plays
 * the outcome on one local TableSim, whose verdict decides whether the turn counts. A single
 * generator supplies both the positions and the seeds of the turns, so the order of its draws
 * shapes the run.
 */
#include "sim_bot.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "game/bot/bot_search.h"
#include "game/bot/sim_workers.h"
#include "game/core/table_geometry.h"
#include "game/scenes/table_sim.h"

namespace {

// Balls anywhere on the cloth, a little off the cushions and apart from each other.
BotTable RandomTable(bool fourBall, std::mt19937_64& rng) {
    const float r = TableGeometry::kBallRadius * (fourBall ? 9.0f : 8.0f);
    std::uniform_real_distribution<float> x(-10 + r + 0.05f, 10 - r - 0.05f),
        z(-5 + r + 0.05f, 5 - r - 0.05f);
    BotTable t{.fourBall = fourBall, .balls = {}};
    const std::size_t count = fourBall ? 4 : 3;
    // A candidate whose centre is within three radii of a placed ball is dropped and drawn again.
    // Touching balls are two radii apart, so accepted ones have more than a radius of cloth
    // between them.
    while (t.balls.size() < count) {
        const engine::Vector2 p{x(rng), z(rng)};
        bool apart = true;
        for (const engine::Vector2& q : t.balls) apart = apart && (p - q).Magnitude() > 3 * r;
        if (apart) t.balls.push_back(p);
    }
    return t;
}

}  // namespace

int RunBotTurns(const BotRunOptions& o, const std::filesystem::path& self) {
    if (o.level < 0 || o.level > 5) throw std::invalid_argument("--level must be from 1 to 5 (0: all)");
    if (o.mode != "three" && o.mode != "four") throw std::invalid_argument("--mode must be three or four");
    if (o.turns < 1) throw std::invalid_argument("--turns must be at least 1");
    const bool fourBall = o.mode == "four";
    SimWorkers workers(self, o.threads);
    TableSim sim;
    std::printf("level  scored  turns  share  strokes/turn  ms/turn\n");
    for (int level = o.level == 0 ? 1 : o.level; level <= (o.level == 0 ? 5 : o.level); ++level) {
        // Seeded afresh for each level from the same seed and mode, so every level meets the same
        // positions and turn seeds and the shares can be compared.
        std::mt19937_64 rng(o.seed * 1000003 + static_cast<std::uint64_t>(fourBall));
        int scored = 0;
        long long judged = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int turn = 0; turn < o.turns; ++turn) {
            const BotTable table = RandomTable(fourBall, rng);
            const std::uint64_t seed = rng();
            const BotChoice c = ChooseStroke(workers, table, level, seed);
            const BotStroke s = WithNoise(c.stroke, level, seed);
            const ShotResult r = sim.Play(SpecOf(table, s));
            // Judged on the stroke with noise, so a turn can print "search scores, played missed".
            const bool ok = r.verdict.points > 0;
            scored += ok;
            judged += c.judged;
            if (o.verbose)
                std::printf("  turn %d: aim %.2f power %.2f spin %.2f,%.2f elev %.1f: search %s, played %s\n",
                            turn, s.aimDeg, s.power, s.spin.x, s.spin.y, s.elevationDeg,
                            c.scores ? "scores" : "no score", ok ? "scored" : "missed");
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%5d  %6d  %5d  %4.0f%%  %12lld  %7.0f\n", level, scored, o.turns,
                    100.0 * scored / o.turns, judged / o.turns, ms / o.turns);
        std::fflush(stdout);
    }
    return 0;
}
