/*
 * Picks a stroke by random search in two passes. Strokes are drawn in bulk and judged as one
 * batch, then up to six that scored are varied slightly and judged again, and the winner is the
 * one whose points, leave and share of scoring neighbours add up highest. Both passes match
 * outcomes to strokes by index, so the judge must answer in order, one outcome per stroke. Noise
 * for the stroke actually played is a separate step that the caller applies to the result.
 */
#include "game/bot/bot_search.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

using engine::Vector2;

namespace {

constexpr float kPi = 3.14159265f;

// Budgets and the hand's noise, tuned with billiards-sim bot: three-cushion strokes are narrow, so the
// noise decides most of a level's share of scoring turns.
const BotLevel kLevels[5] = {
    {.samples = 120, .refine = 30, .aimNoise = 0.6f, .powerNoise = 0.04f, .spinNoise = 0.08f},
    {.samples = 300, .refine = 80, .aimNoise = 0.4f, .powerNoise = 0.03f, .spinNoise = 0.05f},
    {.samples = 600, .refine = 150, .aimNoise = 0.25f, .powerNoise = 0.02f, .spinNoise = 0.035f},
    {.samples = 1400, .refine = 300, .aimNoise = 0.07f, .powerNoise = 0.006f, .spinNoise = 0.012f},
    {.samples = 2000, .refine = 400, .aimNoise = 0, .powerNoise = 0, .spinNoise = 0},
};

float Deg(Vector2 v) {
    return std::atan2(v.y, v.x) * 180 / kPi;
}

float Clamp(float v, float lo, float hi) {
    return std::min(hi, std::max(lo, v));
}

// Adding 720 first keeps fmod's argument positive, since fmod takes the sign of its input: -30
// becomes 690, then 330. This holds for aims down to -720.
BotStroke Clamped(BotStroke s) {
    s.power = Clamp(s.power, 0.05f, 1.0f);
    s.elevationDeg = Clamp(s.elevationDeg, 0, 30);
    s.spin = {Clamp(s.spin.x, -0.9f, 0.9f), Clamp(s.spin.y, -0.9f, 0.9f)};
    s.aimDeg = std::fmod(s.aimDeg + 720, 360.0f);
    return s;
}

// How the balls are left for the next stroke of the same cue ball: object balls near each other make
// the easiest carom, and a cue ball not far from them.
float Leave(const BotTable& t, const StrokeOutcome& o) {
    // The result is zero or less, and nearer zero is better. Three-ball example: object balls 2
    // apart and the cue ball 4 from their midpoint give -0.3 - 0.12 = -0.42, small beside the 10 a
    // point earns.
    const std::vector<Vector2>& b = o.finalBalls;
    if (b.size() < 3) return 0;
    if (!t.fourBall)
        return -0.15f * (b[1] - b[2]).Magnitude() - 0.03f * (b[0] - (b[1] + b[2]) * 0.5f).Magnitude();
    // Four-ball: the reds are slots 2 and 3.
    if (b.size() < 4) return 0;
    const float near = std::min((b[0] - b[2]).Magnitude(), (b[0] - b[3]).Magnitude());
    return -0.2f * (b[2] - b[3]).Magnitude() - 0.08f * near;
}

// Keeps a reference to the table, which must outlive it. All draws advance one engine, so adding
// or reordering a draw changes every later stroke for the same seed.
class Sampler {
public:
    Sampler(const BotTable& t, std::uint64_t seed) : m_table(t), m_rng(seed) {}

    BotStroke Random() {
        BotStroke s;
        const std::vector<Vector2>& b = m_table.balls;
        // Half the strokes go at an object ball, from a full hit to a thin cut; the rest anywhere, for
        // the cushion-first ways round.
        if (Uniform(0, 1) < 0.5f && b.size() > 1) {
            // The cast truncates 0..1.999 to 0 or 1, giving slots 2 or 3 in four-ball and 1 or 2
            // otherwise; the min below keeps the slot inside a shorter list.
            const int first = m_table.fourBall ? 2 + static_cast<int>(Uniform(0, 1.999f))
                                               : 1 + static_cast<int>(Uniform(0, 1.999f));
            const std::size_t target = std::min(b.size() - 1, static_cast<std::size_t>(first));
            const Vector2 to = b[target] - b[0];
            // The floor of 0.5 avoids dividing by zero when balls coincide. At distance 5 the half
            // angle is asin(0.1), about 5.7 degrees; at 0.5 it reaches 90.
            const float d = std::max(to.Magnitude(), 0.5f);
            const float half = std::asin(std::min(1.0f, 0.5f / d)) * 180 / kPi;  // about two radii
            s.aimDeg = Deg(to) + Uniform(-half, half);
        } else {
            s.aimDeg = Uniform(0, 360);
        }
        s.power = m_table.fourBall ? Uniform(0.15f, 0.8f) : Uniform(0.3f, 1.0f);
        s.spin = {Uniform(-0.8f, 0.8f), Uniform(-0.6f, 0.6f)};
        s.elevationDeg = Uniform(0, 1) < 0.8f ? 0 : Uniform(0, 15);
        return Clamped(s);
    }

    // Elevation is carried over unchanged. At scale 1 the spreads equal level 1's noise, whatever
    // level is being played.
    BotStroke Near(const BotStroke& c, float scale) {
        BotStroke s = c;
        s.aimDeg += Normal(0.6f * scale);
        s.power *= 1 + Normal(0.04f * scale);
        s.spin += Vector2{Normal(0.08f * scale), Normal(0.08f * scale)};
        return Clamped(s);
    }

    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(m_rng); }
    // A normal distribution needs a positive deviation, so zero returns 0 without drawing.
    float Normal(float sd) { return sd > 0 ? std::normal_distribution<float>(0, sd)(m_rng) : 0; }

private:
    const BotTable& m_table;
    std::mt19937_64 m_rng;
};

}  // namespace

const BotLevel& LevelSettings(int level) {
    return kLevels[std::clamp(level, 1, 5) - 1];
}

BotChoice ChooseStroke(StrokeJudge& judge, const BotTable& table, int level, std::uint64_t seed) {
    const BotLevel& lv = LevelSettings(level);
    Sampler sampler(table, seed);
    std::vector<BotStroke> strokes;
    strokes.reserve(static_cast<std::size_t>(lv.samples));
    for (int i = 0; i < lv.samples; ++i) strokes.push_back(sampler.Random());
    const std::vector<StrokeOutcome> out = judge.Judge(table, strokes);

    BotChoice choice;
    choice.judged = static_cast<int>(strokes.size());
    // One point with a leave of -0.4 is worth 9.6; a foul without points and the same leave is
    // worth -5.4.
    auto plain = [&](std::size_t i) {
        const StrokeOutcome& o = out[i];
        return 10.0f * static_cast<float>(o.points) - (o.foul ? 5.0f : 0.0f) + Leave(table, o);
    };
    std::vector<std::size_t> order(out.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return plain(a) > plain(b); });
    if (order.empty()) return choice;

    std::vector<std::size_t> scoring;
    for (std::size_t i : order)
        if (out[i].points > 0 && scoring.size() < 6) scoring.push_back(i);
    // With no scoring stroke the best miss is still returned, ranked by foul and leave, and scores
    // stays false.
    if (scoring.empty() || lv.refine == 0) {
        choice.stroke = strokes[order[0]];
        choice.scores = out[order[0]].points > 0;
        choice.value = plain(order[0]);
        return choice;
    }

    // A stroke whose neighbours score too survives the table's small differences and the hand's noise.
    const int per = std::max(4, lv.refine / static_cast<int>(scoring.size()));
    // Neighbours lie in one flat list, per entries for each candidate. Six candidates at level 5
    // get 400 / 6 = 66 each, so candidate 2 owns entries 132 to 197.
    std::vector<BotStroke> near;
    for (std::size_t i : scoring)
        for (int k = 0; k < per; ++k) near.push_back(sampler.Near(strokes[i], 1));
    const std::vector<StrokeOutcome> nearOut = judge.Judge(table, near);
    choice.judged += static_cast<int>(near.size());
    float best = -1e9f;
    for (std::size_t c = 0; c < scoring.size(); ++c) {
        int hits = 0;
        for (int k = 0; k < per; ++k)
            hits += nearOut[c * static_cast<std::size_t>(per) + static_cast<std::size_t>(k)].points > 0;
        // Neighbours add at most 8. A stroke worth 9.6 with 33 of 66 hits reaches 13.6 and beats
        // one worth 9.8 with 6 hits, about 10.5.
        const float value = plain(scoring[c]) + 8.0f * static_cast<float>(hits) / static_cast<float>(per);
        if (value > best) {
            best = value;
            // The judged stroke itself is kept; its neighbours only vote.
            choice.stroke = strokes[scoring[c]];
            choice.value = value;
            choice.scores = true;
        }
    }
    return choice;
}

// The xor gives this engine a different sequence from the sampler's when a caller passes both the
// same seed.
BotStroke WithNoise(const BotStroke& s, int level, std::uint64_t seed) {
    const BotLevel& lv = LevelSettings(level);
    std::mt19937_64 rng(seed ^ 0x9e3779b97f4a7c15ULL);
    auto normal = [&](float sd) { return sd > 0 ? std::normal_distribution<float>(0, sd)(rng) : 0.0f; };
    BotStroke n = s;
    n.aimDeg += normal(lv.aimNoise);
    n.power *= 1 + normal(lv.powerNoise);
    n.spin += Vector2{normal(lv.spinNoise), normal(lv.spinNoise)};
    return Clamped(n);
}
