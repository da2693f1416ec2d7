/*
 * Plays random full-power strokes and measures, from the trace of each, how high a ball rises, how
 * deeply two balls overlap and how far a centre passes a cushion line. Lengths are compared in
 * ball radii. A stroke over a limit, or one that does not settle, counts as a violation and is
 * printed even when not verbose; the worst figures are gathered over the run and returned.
 */
#include "sim_stress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "game/core/table_geometry.h"

using engine::Vector2;
using engine::Vector3;

namespace {

using M = TableGeometry;
constexpr float kRadius = M::kBallRadius * 8;
constexpr float kMaxLift = 2;        // radii over the cloth
constexpr float kMaxOverlap = 0.1f;  // radii: a solver's press, not a ball inside another

// Three balls apart from one another and from the cushions.
std::vector<Vector2> RandomBalls(std::mt19937& rng) {
    std::uniform_real_distribution<float> x(-M::kHalfLength + 1.5f * kRadius,
                                            M::kHalfLength - 1.5f * kRadius);
    std::uniform_real_distribution<float> z(-M::kHalfWidth + 1.5f * kRadius, M::kHalfWidth - 1.5f * kRadius);
    std::vector<Vector2> balls;
    // Draws again until three places are free. Centres more than 2.2 radii apart leave a gap of
    // over 0.2 radii between the balls. The second coordinate of each Vector2 is the table's z.
    while (balls.size() < 3) {
        const Vector2 p{x(rng), z(rng)};
        bool free = true;
        for (const Vector2& q : balls) free &= (p - q).Magnitude() > 2.2f * kRadius;
        if (free) balls.push_back(p);
    }
    return balls;
}

}  // namespace

StressFigures RunStress(TableSim& sim, int strokes, std::uint32_t seed, bool verbose) {
    // One generator feeds every stroke in turn, so stroke i depends on all draws before it: to
    // repeat it, run the same seed at least that far.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> aim(0, 360), lever(-1, 1), elevation(0, 60);
    StressFigures f;
    // Starts far below any real value because the figure is normally negative; starting at 0 would
    // hide how close the balls came.
    f.farthestOut = -1e9f;
    for (int i = 0; i < strokes; ++i) {
        ShotSpec s;
        s.balls = RandomBalls(rng);
        s.aimDeg = aim(rng);
        s.power = 1;
        s.elevationDeg = elevation(rng);
        s.spin = {lever(rng), lever(rng)};
        s.traceMs = 1;
        s.measure = false;
        s.maxSeconds = 30;
        const ShotResult r = sim.Play(s);
        float lift = 0, overlap = 0, out = -1e9f;
        for (const TraceSample& t : r.trace) {
            for (std::size_t a = 0; a < t.balls.size(); ++a) {
                if (!r.inPlay[a]) continue;
                const Vector3 p = t.balls[a].position;
                lift = std::max(lift, (p.y - M::kBallY) / kRadius);
                // The larger of the two axes counts: a centre one radius inside the nearest line
                // gives -1, one on the line gives 0.
                out = std::max({out, (std::fabs(p.x) - M::kHalfLength) / kRadius,
                                (std::fabs(p.z) - M::kHalfWidth) / kRadius});
                // Starting at a + 1 looks at each pair once. Touching balls have centres 2 radii
                // apart and give 0; centres 1.95 apart give 0.05, which is within the limit.
                for (std::size_t b = a + 1; b < t.balls.size(); ++b)
                    if (r.inPlay[b])
                        overlap = std::max(overlap, 2 - (p - t.balls[b].position).Magnitude() / kRadius);
            }
        }
        // A centre may reach the nose line (the rubber gives), never a radius beyond it.
        const bool bad = lift > kMaxLift || overlap > kMaxOverlap || out > 0 || !r.settled;
        if (bad || verbose)
            std::printf(
                "  %s stroke %d: balls (%.2f,%.2f) (%.2f,%.2f) (%.2f,%.2f), aim %.1f, elevation %.1f, "
                "spin %.2f,%.2f: lift %.2f, overlap %.3f, out %.2f radii%s\n",
                bad ? "VIOLATION" : "ok", i, s.balls[0].x, s.balls[0].y, s.balls[1].x, s.balls[1].y,
                s.balls[2].x, s.balls[2].y, s.aimDeg, s.elevationDeg, s.spin.x, s.spin.y, lift, overlap, out,
                r.settled ? "" : ", did not settle");
        f.violations += bad;
        f.highestLift = std::max(f.highestLift, lift);
        f.deepestOverlap = std::max(f.deepestOverlap, overlap);
        f.farthestOut = std::max(f.farthestOut, out);
        ++f.strokes;
    }
    std::printf("%d random full-power strokes (seed %u): %d violation(s)\n", f.strokes, seed, f.violations);
    std::printf(
        "  highest lift %.2f radii (limit %.0f), deepest overlap %.3f radii (limit %.1f), farthest "
        "centre beyond a nose %.2f radii (limit 0)\n",
        f.highestLift, kMaxLift, f.deepestOverlap, kMaxOverlap, f.farthestOut);
    return f;
}
