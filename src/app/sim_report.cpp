#include "sim_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/table_geometry.h"

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kBallRadius = TableGeometry::kBallRadius * 8;
constexpr float kRad = 3.14159265f / 180;
const Vector2 kOff{100, 0};

struct Figure {
    std::string what;
    double value;
    double lo, hi;
    std::string unit;
    bool ok() const { return value >= lo && value <= hi; }
};

class Report {
public:
    explicit Report(TableSim& sim, bool verbose) : m_sim(sim), m_verbose(verbose) {}

    void Add(const std::string& what, double value, double lo, double hi, const std::string& unit = "") {
        m_figures.push_back({what, value, lo, hi, unit});
        const Figure& f = m_figures.back();
        std::printf("  %-62s %9.3f %-4s target %s  %s\n", what.c_str(), value, unit.c_str(), Range(f).c_str(),
                    f.ok() ? "ok" : "MISSED");
    }
    bool AllOk() const {
        return std::all_of(m_figures.begin(), m_figures.end(), [](const Figure& f) { return f.ok(); });
    }
    size_t Missed() const {
        return std::count_if(m_figures.begin(), m_figures.end(), [](const Figure& f) { return !f.ok(); });
    }

    ShotResult Play(ShotSpec spec, bool trace = false) {
        if (trace) spec.traceMs = 1;
        ShotResult r = m_sim.Play(spec);
        if (m_verbose) {
            std::printf("    shot aim %.1f power %.2f spin %.2f,%.2f:", spec.aimDeg, spec.power, spec.spin.x,
                        spec.spin.y);
            for (const ShotContact& c : r.contacts) std::printf(" %d@%.2f", c.ball, c.time);
            std::printf("  path %.2f, rest at %.2f s\n", r.pathLength[0], r.stopTime[0]);
        }
        return r;
    }

private:
    static std::string Range(const Figure& f) {
        char buf[64];
        if (f.hi >= 1e8)
            std::snprintf(buf, sizeof buf, ">= %.3g", f.lo);
        else if (f.lo <= -1e8)
            std::snprintf(buf, sizeof buf, "<= %.3g", f.hi);
        else
            std::snprintf(buf, sizeof buf, "%.3g..%.3g", f.lo, f.hi);
        return buf;
    }
    TableSim& m_sim;
    bool m_verbose;
    std::vector<Figure> m_figures;
};

constexpr double kInf = 1e9;

// The cue ball's sample at a game time.
const BallSample& At(const ShotResult& r, double t) {
    size_t i = static_cast<size_t>(std::max(0.0, t) * 1000 + 0.5);
    i = std::min(i, r.trace.size() - 1);
    return r.trace[i].balls[0];
}

float Horizontal(Vector3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// How fast the cloth contact point slides.
float Slip(const BallSample& s) {
    Vector3 slip = s.velocity + Vector3::Cross(s.angularVelocity, Vector3{0, -kBallRadius, 0});
    return Horizontal(slip);
}

// First time from t on when the ball rolls on the cloth without sliding.
double RollsAgain(const ShotResult& r, double t) {
    for (double u = t; u < r.simSeconds; u += 0.001) {
        const BallSample& s = At(r, u);
        if (Slip(s) < 0.01f * Horizontal(s.velocity) + 0.01f) return u;
    }
    return r.simSeconds;
}

const ShotContact* FirstCushion(const ShotResult& r) {
    for (const ShotContact& c : r.contacts)
        if (c.ball == 10) return &c;
    return nullptr;
}

// Angle of a velocity from the long cushions' normal (the z axis), in degrees.
double FromNormal(Vector3 v) {
    return std::atan2(std::fabs(v.x), std::fabs(v.z)) / kRad;
}

ShotSpec Alone(Vector2 cue) {
    ShotSpec s;
    s.balls = {cue, kOff, {kOff.x, 5}};
    return s;
}

// A rolling ball into the long cushion at z = 5, meeting it near x = 0.
ShotSpec IntoCushion(float angleDeg, float speed, float sideSpin, float travel = 3.5f /* in z */) {
    const float a = angleDeg * kRad;
    ShotSpec s = Alone({-travel * std::tan(a), 5 - kBallRadius - travel});
    s.rolling = Vector3{std::sin(a), 0, std::cos(a)} * speed;
    s.sideSpin = sideSpin;
    return s;
}

struct Rebound {
    double leaves = 0;     // angle from the normal just after the contact
    double speedKept = 0;  // just after / just before
    double rolling = 0;    // angle once it rolls again
    double rollingKept = 0;
};

Rebound MeasureRebound(Report& rep, const ShotSpec& spec) {
    ShotResult r = rep.Play(spec, true);
    const ShotContact* c = FirstCushion(r);
    Rebound out;
    if (!c) return out;
    // The blow takes one physics step: read the ball on the first sample leaving the cushion (at z = 5), and
    // two steps before it. Not later: the cloth's sliding friction turns and slows the ball at once after it.
    size_t i = static_cast<size_t>(std::max(0.0, c->time - 0.006) * 1000 + 0.5);
    while (i + 1 < r.trace.size() && r.trace[i].balls[0].velocity.z >= 0) ++i;
    if (i < 2) return out;
    const BallSample& before = r.trace[i - 2].balls[0];
    const BallSample& after = r.trace[i].balls[0];
    const double blow = r.trace[i].time;
    out.leaves = FromNormal(after.velocity);
    out.speedKept = Horizontal(after.velocity) / Horizontal(before.velocity);
    const BallSample& again = At(r, RollsAgain(r, blow + 0.001));
    out.rolling = FromNormal(again.velocity);
    out.rollingKept = Horizontal(again.velocity) / Horizontal(before.velocity);
    return out;
}

// Running side spin: as much as the default cue's full side lever gives a ball going at that speed
// (2.5 v offset / r^2 for a solid ball), turning it the way it runs along the cushion.
float RunningSide(float speed) {
    return -2.5f * speed * 0.08f / (kBallRadius * kBallRadius);
}

// The default cue's full spin lever, as a fraction of the ball's radius.
constexpr float kLeverOfRadius = 5 * 0.016f / kBallRadius;

// Speed lost per second over [t0, t1].
double Deceleration(const ShotResult& r, double t0, double t1) {
    return (Horizontal(At(r, t0).velocity) - Horizontal(At(r, t1).velocity)) / (t1 - t0);
}

// A full hit on an object ball 3.5 away (centre to centre) at 20 degrees up the table, the object ball alone
// on the table, so that it comes back off the far cushion clear of the cue ball.
constexpr float kHitAim = 20 * kRad;
const Vector2 kHitFrom{-6, -2};
ShotSpec FullHit(float power, float spinY) {
    ShotSpec s;
    s.balls = {kHitFrom, kOff, kHitFrom + Vector2{std::cos(kHitAim), std::sin(kHitAim)} * 3.5f};
    s.aimDeg = 20;
    s.power = power;
    s.spin = {0, spinY};
    return s;
}

// A ball on real cloth, event by event, scaled to the table's gravity: the contact slides at a constant
// 0.2 g until the ball rolls, then it rolls at a constant 0.01 g; a full hit hands the object ball its speed
// by the balls' bounce and leaves the cue ball its spin. What a real table gives at a stroke's own speed.
struct RealCloth {
    double slide = 0.2 * 200, roll = 0.01 * 200;

    struct State {
        double v, s;  // speed along the line and forward spin times the radius
    };
    // The state after `dist` along the line, or at rest if it stops before.
    State Go(State b, double dist) const {
        const double slip = b.v - b.s;
        if (std::fabs(slip) > 1e-9) {
            const double sign = slip > 0 ? 1 : -1, a = sign * slide;
            const double tRoll = std::fabs(slip) / (3.5 * slide);
            const double dRoll = b.v * tRoll - 0.5 * a * tRoll * tRoll;
            if (dRoll >= dist) {
                const double t = (b.v - std::sqrt(std::max(0.0, b.v * b.v - 2 * a * dist))) / a;
                return {b.v - a * t, b.s + 2.5 * a * t};
            }
            dist -= dRoll;
            b.v -= a * tRoll;
        }
        const double left = b.v * b.v - 2 * roll * dist;
        const double v = left > 0 ? std::copysign(std::sqrt(left), b.v) : 0;
        return {v, v};
    }
    // How far a ball in state b goes on along the line (negative: back) until it rests.
    double Run(State b) const {
        double x = 0;
        const double slip = b.v - b.s;
        if (std::fabs(slip) > 1e-9) {
            const double sign = slip > 0 ? 1 : -1, a = sign * slide;
            const double tRoll = std::fabs(slip) / (3.5 * slide);
            x = b.v * tRoll - 0.5 * a * tRoll * tRoll;
            b.v -= a * tRoll;
        }
        return x + std::copysign(b.v * b.v / (2 * roll), b.v);
    }
    // A stroke of speed v0 with the spin lever y (-1..1 of the default cue's 0.08) onto a ball gap away
    // (between the surfaces): how far the cue ball goes on after the full hit. The balls rub as they meet
    // (friction 0.05 between real balls), which takes some of the cue ball's spin, at most half of it (the
    // two contact points then move together).
    double AfterFullHit(double v0, double y, double gap) const {
        const State at = Go({v0, 2.5 * y * 0.08 / kBallRadius * v0}, gap);
        const double rub = std::min(2.5 * 0.05 * (1 + 0.95) / 2 * at.v, 0.5 * std::fabs(at.s));
        return Run({at.v * (1 - 0.95) / 2, at.s - std::copysign(rub, at.s)});
    }
};

// How far the cue ball goes on along the line after the full hit, as a share of the 3.5 it came
// (negative: it comes back), as on open cloth: the object ball's long run fills the table, so whatever the
// cue ball meets first (a cushion, the object ball coming back) ends the measured part, and the roll it has
// left then is added at the table's own decelerations.
double AfterFullHit(Report& rep, float power, float spinY, const RealCloth& table) {
    ShotResult r = rep.Play(FullHit(power, spinY), true);
    double contact = -1, until = r.simSeconds;
    bool met = false;
    for (const ShotContact& c : r.contacts) {
        if (c.ball == 2 && contact < 0) {
            contact = c.time;
        } else if (contact >= 0) {
            until = c.time - 0.002;
            met = true;
            break;
        }
    }
    if (contact < 0) return 0;
    const Vector2 line{std::cos(kHitAim), std::sin(kHitAim)};
    const auto along = [&](Vector3 v) { return v.x * line.x + v.z * line.y; };
    const BallSample& end = At(r, until);
    double d = along(end.position - At(r, contact).position);
    if (met) {
        const double v = along(end.velocity);
        const Vector3 slip = end.velocity + Vector3::Cross(end.angularVelocity, Vector3{0, -kBallRadius, 0});
        d += table.Run({v, v - along(slip)});
    }
    return d / 3.5;
}

bool ThreeCushionPoint(const ShotResult& r) {
    int cushions = 0;
    bool first = false, second = false;
    int firstBall = -1;
    for (const ShotContact& c : r.contacts) {
        if (c.ball == 10) {
            ++cushions;
            continue;
        }
        if (!first) {
            first = true;
            firstBall = c.ball;
        } else if (c.ball != firstBall && !second) {
            second = true;
            return cushions >= 3;
        }
    }
    return false;
}

}  // namespace

bool PrintTuningReport(TableSim& sim, bool verbose, bool quick) {
    Report rep(sim, verbose);
    const TableTuning& t = sim.tuning();
    std::printf("Carom tuning report (world: 1000 steps/s, gravity 200, 16/10 iterations)\n");
    std::printf("  ball: mass %.3g, drag %.3g, angular drag %.3g, radius %.5g x scale 8\n", t.mass, t.drag,
                t.angularDrag, t.ballRadius);
    std::printf(
        "  cloth: friction %.3g, rolling friction %.3g, spinning friction %.3g; cushion: friction %.3g, "
        "bounciness"
        " %.3g falling by %.3g per unit of speed, %.3g more below %.3g/s, gripping fully above %.3g/s, nose "
        "at"
        " %.3g of a ball's height\n\n",
        t.cloth.dynamicFriction, t.cloth.rollingFriction, t.cloth.spinningFriction, t.cushion.dynamicFriction,
        t.cushion.bounciness, t.cushion.bounceFalloff, t.cushion.slowBounce, t.cushion.bounceKnee,
        2 * t.cushion.gripSpeed, t.noseHeight);

    RealCloth table;  // the table's own decelerations, measured below
    std::printf("Sliding into rolling\n");
    {
        ShotSpec s = Alone({-8, 0});
        s.power = 0.35f;
        ShotResult r = rep.Play(s, true);
        const double t = RollsAgain(r, 0.002);
        rep.Add("centre hit: rolling speed / starting speed", Horizontal(At(r, t).velocity) / r.launchSpeed,
                0.695, 0.735);
    }

    {
        // Half power along the table's length: the slide and the roll before the far cushion.
        ShotSpec s = Alone({-9, 0});
        s.power = 0.5f;
        ShotResult r = rep.Play(s, true);
        const double rolls = RollsAgain(r, 0.002);
        const double slide = Deceleration(r, 0.003, rolls - 0.002);
        const ShotContact* c = FirstCushion(r);
        const double rollEnd = std::min(rolls + 0.4, (c ? c->time : r.simSeconds) - 0.01);
        const double roll = Deceleration(r, rolls + 0.01, rollEnd);
        table = {slide, roll};
        rep.Add("sliding / rolling deceleration (" + std::to_string(int(slide + 0.5)) + " / " +
                    std::to_string(roll).substr(0, 4) + ")",
                slide / roll, 15, 25);
        // Share of the path covered while the cloth contact slides, as on open cloth: the stroke's own slide
        // up to the first cushion, over the path to there plus the roll the ball has left at the rolling
        // deceleration. Each cushion starts a slide of its own (a head-on one a long one), which is the
        // cushion's doing, not the cloth's: the whole path to the rest is shown beside it.
        const double until = c ? c->time - 0.002 : r.simSeconds;
        double sliding = 0, toCushion = 0, all = 0, slidingAll = 0;
        for (size_t i = 1; i < r.trace.size(); ++i) {
            const BallSample& a = r.trace[i - 1].balls[0];
            const BallSample& b = r.trace[i].balls[0];
            const float d = Horizontal(b.position - a.position);
            const bool slides = Slip(b) >= 0.01f * Horizontal(b.velocity) + 0.01f;
            all += d;
            slidingAll += slides ? d : 0;
            if (r.trace[i].time > until) continue;
            toCushion += d;
            sliding += slides ? d : 0;
        }
        const double left = c ? std::pow(Horizontal(At(r, until).velocity), 2) / (2 * roll) : 0;
        rep.Add("half power, centre: share of the path sliding, on open cloth",
                toCushion > 0 ? sliding / (toCushion + left) : 1, 0, 0.1);
        std::printf("    (of the whole path to the rest, with the slides after the cushions: %.3f)\n",
                    all > 0 ? slidingAll / all : 1);
    }
    {
        // Side spin of a ball rolling slowly along the table, 2 s on.
        ShotSpec s = Alone({-8, 0});
        s.rolling = Vector3{5, 0, 0};
        s.sideSpin = -RunningSide(10);
        ShotResult r = rep.Play(s, true);
        rep.Add("side spin left after 2 s of rolling",
                At(r, 2.0).angularVelocity.y / At(r, 0.005).angularVelocity.y, 0.2, 0.6);
    }

    std::printf("\nFull hit on an object ball 3.5 away, at the speed that sends it 1.5 table lengths\n");
    {
        float lo = 0.05f, hi = 1;
        for (int i = 0; i < 14; ++i) {
            const float mid = 0.5f * (lo + hi);
            ShotSpec s = FullHit(mid, 0);
            (rep.Play(s).pathLength[2] < 30 ? lo : hi) = mid;
        }
        const float power = 0.5f * (lo + hi);
        const double v0 = rep.Play(FullHit(power, 0)).launchSpeed, gap = 3.5 - 2 * kBallRadius;
        std::printf("  (power %.3f, %.1f/s)\n", power, v0);
        // Real cloth at this speed and distance, event by event, over a real cloth's sliding friction (0.15
        // to 0.25, rolling 0.01). At 32/s the cue ball still slides when it meets the object ball and keeps
        // most of its spin: a full top follows about five times the distance, not once, a full bottom draws
        // back about 1.3 times it, and a stun needs under a fifth of the radius. Follow 1 with centre 0.3
        // would need a cloth whose sliding is only about 8 times its rolling.
        // A row keeps the reference table's target where the model on a cloth of 0.2 meets it. Where it does
        // not (follow, draw and the stun at this speed), the row is held to the model at 0.2 with the
        // reference's tolerance (0.25 of the distance for follow and draw, 0.05 of the radius for the stun),
        // or to its spread over 0.15 to 0.25 where that is wider.
        struct Row {
            double target, tol, lo = kInf, hi = -kInf, mid = 0;
            void Take(double v, bool middle) {
                if (middle) mid = v;
                lo = std::min(lo, v - (middle ? tol : 0)), hi = std::max(hi, v + (middle ? tol : 0));
            }
            bool Kept() const { return std::fabs(mid - target) <= tol; }
        } follow{1.0, 0.25}, centre{0.3, 0.15}, draw{-0.7, 0.25}, stun{0.25, 0.05};
        for (double mu = 0.15; mu < 0.2501; mu += 0.05) {
            const RealCloth real{mu * 200, 0.01 * 200};
            const bool middle = std::fabs(mu - 0.2) < 1e-6;
            const double f = real.AfterFullHit(v0, 1, gap) / 3.5, c = real.AfterFullHit(v0, 0, gap) / 3.5,
                         d = real.AfterFullHit(v0, -1, gap) / 3.5;
            double realStun = 0, realMove = kInf;
            for (double y = 0; y >= -1.0; y -= 0.01) {
                const double m = std::fabs(real.AfterFullHit(v0, y, gap));
                if (m < realMove) realMove = m, realStun = -y * kLeverOfRadius;
            }
            follow.Take(f, middle);
            centre.Take(c, middle);
            draw.Take(d, middle);
            stun.Take(realStun, middle);
            std::printf(
                "    (real cloth, sliding friction %.2f: follow %+.2f, centre %+.2f, draw %+.2f, stun with "
                "%.3f of the radius)\n",
                mu, f, c, d, realStun);
        }
        const auto add = [&](const std::string& what, double value, const Row& row) {
            if (row.Kept())
                rep.Add(what, value, row.target - row.tol, row.target + row.tol);
            else
                rep.Add(what + " (real cloth)", value, row.lo, row.hi);
        };
        add("follow (full top): cue ball goes on by, of the distance", AfterFullHit(rep, power, 1, table),
            follow);
        add("centre: cue ball goes on by, of the distance", AfterFullHit(rep, power, 0, table), centre);
        add("draw (full bottom): cue ball goes on by, of the distance", AfterFullHit(rep, power, -1, table),
            draw);
        float best = 0;
        double bestMove = kInf;
        for (float y = 0; y >= -1.0f; y -= 0.02f) {
            const double m = std::fabs(AfterFullHit(rep, power, y, table));
            if (m < bestMove) bestMove = m, best = y;
        }
        add("bottom spin for a stun, as a fraction of the radius", -best * kLeverOfRadius, stun);
    }

    std::printf("\nCushion rebounds of a rolling ball (speed 10)\n");
    const float speed = 10;
    struct AngleCase {
        float in, leaves, leavesTol;
    };
    Rebound plain[3];
    const AngleCase angles[3] = {{30, 28, 3}, {45, 45, 3}, {60, 62, 3}};
    for (int i = 0; i < 3; ++i) {
        const AngleCase& a = angles[i];
        plain[i] = MeasureRebound(rep, IntoCushion(a.in, speed, 0));
        rep.Add("in at " + std::to_string(int(a.in)) + " deg: leaves at", plain[i].leaves,
                a.leaves - a.leavesTol, a.leaves + a.leavesTol, "deg");
    }
    const float firstLeaves[3] = {28.2f, 44.7f, 61.8f};
    for (int i = 0; i < 3; ++i)
        rep.Add("in at " + std::to_string(int(angles[i].in)) + " deg: leaves at, against a real cushion",
                plain[i].leaves, firstLeaves[i] - 1, firstLeaves[i] + 1, "deg");
    rep.Add("in at 45 deg: speed kept", plain[1].speedKept, 0.72, 0.88);
    {
        // The cushion keeps less of a harder hit, smoothly.
        double kept[8];
        bool falls = true;
        for (int i = 0; i < 8; ++i) {
            // From close by, so that it meets the cushion at about that speed.
            kept[i] = MeasureRebound(rep, IntoCushion(45, 5.0f * (i + 1), 0, 0.25f)).speedKept;
            falls &= i == 0 || kept[i] < kept[i - 1];
        }
        // Tuned to a real cushion's speed kept at 45 degrees by a rolling ball, 0.88 at 5/s and 0.78 at 40/s
        // (the reference table's measured figures). A gentle hit keeps more because the rubber gives back
        // nearly all of a small dent and barely grips the ball (see the cushion's slowBounce and gripSpeed).
        std::printf("    (speed kept at 5, 10 .. 40/s:");
        for (double k : kept) std::printf(" %.3f", k);
        std::printf(")\n");
        rep.Add("in at 45 deg, slow (5/s): speed kept", kept[0], 0.86, 0.9);
        rep.Add("in at 45 deg, hard (40/s): speed kept", kept[7], 0.76, 0.8);
        rep.Add("in at 45 deg, 5 to 40/s: the speed kept falls all along (1 = yes)", falls ? 1 : 0, 1, 1);
    }
    rep.Add("in at 45 deg: angle once it rolls again (forward roll bends it)", plain[1].rolling, 58, 68,
            "deg");

    std::printf("\nSide spin at the cushion\n");
    const float widen[3] = {13, 8, 3.5f};
    const float realWiden[3] = {12.7f, 8.5f, 3.5f};
    for (int i = 0; i < 3; ++i) {
        const AngleCase& a = angles[i];
        Rebound running = MeasureRebound(rep, IntoCushion(a.in, speed, RunningSide(speed)));
        rep.Add("running side at " + std::to_string(int(a.in)) + " deg: widens the rebound by",
                running.leaves - plain[i].leaves, widen[i] - 4, widen[i] + 4, "deg");
        rep.Add("  the same, against a real cushion", running.leaves - plain[i].leaves, realWiden[i] - 1.5,
                realWiden[i] + 1.5, "deg");
        if (i == 1)
            rep.Add("running side at 45 deg: speed kept beyond plain", running.speedKept - plain[1].speedKept,
                    0.005, kInf);
    }
    {
        Rebound check = MeasureRebound(rep, IntoCushion(30, speed, -RunningSide(speed)));
        rep.Add("check side at 30 deg: narrows the rebound by", plain[0].leaves - check.leaves, 2, 8, "deg");
        rep.Add("  the same, against a real cushion", plain[0].leaves - check.leaves, 4, 6, "deg");
    }

    std::printf("\nHead-on rebound\n");
    {
        Rebound head = MeasureRebound(rep, IntoCushion(0, speed, 0));
        rep.Add("speed kept at once", head.speedKept, 0.78, 0.88);
        rep.Add("speed kept once it rolls again", head.rollingKept, 0.42, 0.58);
        rep.Add("  against a real cushion: at once", head.speedKept, 0.8, 0.86);
        rep.Add("  against a real cushion: once it rolls again", head.rollingKept, 0.45, 0.55);
        ShotSpec firm = IntoCushion(0, 30, 0);
        ShotResult r = rep.Play(firm, true);
        float lift = 0;
        for (const TraceSample& s : r.trace)
            lift = std::max(lift, s.balls[0].position.y - TableGeometry::kBallY);
        rep.Add("firm head-on hit (30/s): highest lift off the cloth", lift, -kInf, 0.002);
    }

    std::printf("\nFull hit from a short distance (2.5 apart, power 0.3)\n");
    {
        // How far the cue ball goes on along the line after the contact (negative: it comes back), up to
        // its next cushion or a second and a half.
        auto hit = [&](float spinY, double* keep) {
            ShotSpec s;
            s.balls = {{-2, 0}, kOff, {0.5f, 0}};
            s.power = 0.3f;
            s.spin = {0, spinY};
            ShotResult r = rep.Play(s, true);
            double contact = -1, until = r.simSeconds;
            for (const ShotContact& c : r.contacts) {
                if (c.ball == 2 && contact < 0)
                    contact = c.time;
                else if (c.ball == 10 && contact >= 0) {
                    until = c.time;
                    break;
                }
            }
            if (contact < 0) return 0.0;
            until = std::min(until, contact + 1.5);
            if (keep)
                *keep =
                    Horizontal(At(r, contact + 0.003).velocity) / Horizontal(At(r, contact - 0.003).velocity);
            return static_cast<double>(At(r, until).position.x - At(r, contact).position.x);
        };
        // Over 2 units a real cloth (sliding friction 0.15 to 0.25) takes most of the bottom spin of a
        // stroke this soft off before the contact: an event-based model of such a ball draws it back by
        // 0.3 at most (at 0.15) and lets it go on by 1 at 0.25, and it stops with 0.8 to all of the full
        // bottom lever. The old targets (draws back by 1 or more, a stun with half of the lever or less)
        // came from a cloth that slid three times too long.
        double keep = 0;
        rep.Add("top spin: cue ball follows through by", hit(1, nullptr), 1, kInf);
        rep.Add("bottom spin: cue ball draws back by (real cloth -1 to 0.3)", -hit(-1, nullptr), -1, 0.3);
        float best = 0;
        double bestMove = kInf;
        for (float y = -0.05f; y >= -1.0f; y -= 0.05f) {
            const double m = std::fabs(hit(y, nullptr));
            if (m < bestMove) bestMove = m, best = y;
        }
        rep.Add("bottom spin for a stun (" + std::to_string(best).substr(0, 5) + "): cue ball stops within",
                bestMove, 0, 2 * kBallRadius);
        rep.Add("stun spin: how much of the full lever (real cloth 0.8 to 1)", -best, 0.75, 1);
        hit(best, &keep);
        rep.Add("stun: cue ball speed kept at the contact", keep, 0, 0.08);
    }

    std::printf("\nPath and stop time by power (default cue, centre hit from (-5, -1.25), alone)\n");
    {
        const float aims[] = {10, 20, 30, 40};
        double fullMin = kInf, fullSum = 0, thirdSum = 0, stopMax = 0;
        bool smooth = true;
        for (float aim : aims) {
            ShotSpec s = Alone({-5, -1.25f});
            s.aimDeg = aim;
            ShotResult full = rep.Play(s, true);
            fullMin = std::min<double>(fullMin, full.pathLength[0]);
            fullSum += full.pathLength[0];
            stopMax = std::max<double>(stopMax, full.stopTime[0]);
            // Smooth: away from contacts the speed never rises.
            double quietUntil = 0;
            size_t next = 0;
            for (size_t i = 1; i < full.trace.size(); ++i) {
                const double t = full.trace[i].time;
                while (next < full.contacts.size() && full.contacts[next].time <= t + 0.002)
                    quietUntil = full.contacts[next++].time + 0.3;
                if (t < 0.3 || t < quietUntil) continue;
                if (Horizontal(full.trace[i].balls[0].velocity) >
                    Horizontal(full.trace[i - 1].balls[0].velocity) + 1e-3f)
                    smooth = false;
            }
            s.power = 1.0f / 3;
            thirdSum += rep.Play(s).pathLength[0];
        }
        const double n = sizeof aims / sizeof aims[0];
        std::printf(
            "  (aims 10, 20, 30 and 40 degrees; the shortest full-power path is %.2f table lengths)\n",
            fullMin / 20);
        // A real table's figure, no longer three or four: the cushion keeps less of a hard hit (0.78 of the
        // speed at 40/s), and a ball leaving a cushion slides and rolls as on real cloth (sliding friction
        // 0.15 to 0.25, rolling 0.01), where the old cloth let it slide three times as far. These cushions
        // with such a cloth give 2.4 (at 0.25) to 2.7 (at 0.15).
        rep.Add("full power: mean path, table lengths (real cloth 2.4 to 2.7)", fullSum / n / 20, 2.4, kInf);
        rep.Add("a third of the power: mean path, in table lengths", thirdSum / n / 20, 0.8, 1.3);
        rep.Add("full power: last ball at rest after", stopMax, 0, 15.5, "s");
        rep.Add("full power: speed falls smoothly between contacts (1 = yes)", smooth ? 1 : 0, 1, 1);
    }

    std::printf("\nA three-cushion point from the three-ball practice layout\n");
    if (!quick) {
        int found = 0, tried = 0;
        for (float power : {0.6f, 0.8f, 1.0f})
            for (float side : {0.0f, 0.6f, -0.6f})
                for (int aim = 0; aim < 360; aim += 2) {
                    ShotSpec s;
                    s.aimDeg = static_cast<float>(aim);
                    s.power = power;
                    s.spin = {side, 0.2f};
                    s.measure = false;
                    ShotResult r = sim.Play(s);
                    ++tried;
                    if (ThreeCushionPoint(r)) {
                        if (found < 3)
                            std::printf("    scores: aim %d deg, power %.1f, side %.1f\n", aim, power, side);
                        ++found;
                    }
                }
        rep.Add("strokes that score (of " + std::to_string(tried) + " tried)", found, 1, kInf);
    }

    std::printf("\n%s\n", rep.AllOk() ? "every target met"
                                      : (std::to_string(rep.Missed()) + " target(s) missed").c_str());
    return rep.AllOk();
}

void PrintBench(TableSim& sim, int strokes) {
    // A full-power break of the four-ball line-up: the white into the red at (5, 0) off a cushion,
    // with some side, so that all four balls run.
    ShotSpec spec;
    spec.layout = "practice4";
    spec.aimDeg = 8;
    spec.spin = {0.4f, 0.2f};
    spec.measure = false;
    double simSeconds = 0, wallMs = 0;
    long long steps = 0;
    int unsettled = 0;
    std::vector<double> perStep;  // ns per step of each stroke
    for (int i = 0; i < strokes; ++i) {
        ShotResult r = sim.Play(spec);
        simSeconds += r.simSeconds;
        wallMs += r.wallMs;
        steps += r.steps;
        unsettled += !r.settled;
        if (r.steps > 0) perStep.push_back(r.wallMs * 1e6 / static_cast<double>(r.steps));
    }
    std::printf("full-power four-ball stroke until every ball rests, %d strokes\n", strokes);
    std::printf("  %.2f simulated s per stroke, %.3f ms wall per stroke, %.0f ns per physics step\n",
                simSeconds / strokes, wallMs / strokes, wallMs * 1e6 / static_cast<double>(steps));
    // On a shared machine the mean takes in every stroke another process or core slowed; the fastest
    // strokes show what the frame itself costs.
    if (!perStep.empty()) {
        std::sort(perStep.begin(), perStep.end());
        std::printf("  ns per physics step by stroke: fastest %.0f, median %.0f, slowest %.0f\n",
                    perStep.front(), perStep[perStep.size() / 2], perStep.back());
    }
    std::printf("  %.0f simulated seconds per wall-clock second (goal 7000: 140 ns per step)%s\n",
                simSeconds / (wallMs / 1000), unsettled ? "  [some strokes did not settle]" : "");
}
