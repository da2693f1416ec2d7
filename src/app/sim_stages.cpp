/*
 * Generates playable stages from a seed and checks them again later. RunStages has worker threads
 * evaluate random ball layouts by playing sampled strokes through a StrokePool, and a layout's
 * difficulty is the share of those strokes that clear it. From the layouts that can be cleared it
 * picks a run from easy to hard, replays each chosen solution, and then writes the stage files and
 * mission_solutions.json. CheckStages reads that solutions file back and plays its strokes on a
 * TableSim. Random draws depend on the seed and the layout index, not on which thread does the
 * work, so thread timing does not change the choice.
 */
#include "sim_stages.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/math.h"
#include "game/core/table_geometry.h"
#include "game/scenes/table_sim.h"
#include "sim_batch.h"
#include "sim_stages_hint.h"
#include "sim_stages_pool.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// splitmix64: a stream of its own for every (seed, layout, purpose), the same on every machine.
class Rng {
public:
    // Layouts draw with purpose 1 and sample strokes with purpose 2, so a change in how many
    // numbers one of them uses leaves the other's stream as it was.
    Rng(std::uint64_t seed, std::uint64_t layout, std::uint64_t purpose)
        : m_state(Mix(Mix(seed) ^ (layout * 0x9E3779B97F4A7C15ull + purpose))) {}
    std::uint64_t Next() { return Mix(m_state += 0x9E3779B97F4A7C15ull); }
    // The shift keeps 53 random bits, as many as a double holds exactly, and the factor 2^-53
    // turns them into a fraction from 0 up to but not including 1.
    double Uniform(double a, double b) { return a + (b - a) * static_cast<double>(Next() >> 11) * 0x1p-53; }
    // Both ends are included, so Int(0, 3) gives four values; b must not be less than a.
    int Int(int a, int b) { return a + static_cast<int>(Next() % static_cast<std::uint64_t>(b - a + 1)); }
    bool Chance(double p) { return Uniform(0, 1) < p; }

private:
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t m_state;
};

// To `places` decimals, as the nearest double to the decimal so that the files print it as written.
double Round(double v, int places) {
    // For example 3.14159 to 2 places becomes 314.159, rounds to 314 and comes back as 3.14.
    const double scale = std::pow(10.0, places);
    return std::round(v * scale) / scale;
}

// Ball centres stay a little off the cushion noses; "by a cushion" is 0.3..0.6 from a nose.
constexpr double kMaxX = TableGeometry::kHalfLength - 0.5, kMaxZ = TableGeometry::kHalfWidth - 0.5;
constexpr double kApart = 1.0;  // centre to centre, about two and a half balls
// MakeLayout picks a kind by index modulo 5 and compares these exact words, so the list, the
// modulus and the branches there must change together. Its final branch takes "open" and whatever
// else is not matched.
const char* const kKinds[] = {"short", "long", "cushion", "corner", "open"};

struct Pt {
    double x = 0, z = 0;
};

double Distance(Pt a, Pt b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// balls[0] is the ball that gets struck; balls[1] and balls[2] are the object balls, matching the
// numbers 1 and 2 that TraitsOf looks for among the contacts.
struct Layout {
    std::string kind;
    Pt balls[3];
};

bool Apart(Pt p, const std::vector<Pt>& others) {
    for (const Pt& q : others)
        if (Distance(p, q) < kApart) return false;
    return true;
}

// Smaller limits keep the ball nearer the middle, which leaves room around it for others placed at
// a distance.
Pt Spot(Rng& r, double maxX = kMaxX, double maxZ = kMaxZ) {
    return {Round(r.Uniform(-maxX, maxX), 2), Round(r.Uniform(-maxZ, maxZ), 2)};
}

Pt ByACushion(Rng& r) {
    const double nose = Round(r.Uniform(0.3, 0.6), 2);
    const int cushion = r.Int(0, 3);
    // Cushions 0 and 1 are the two long sides, where z is fixed and x is free; 2 and 3 are the
    // short ends, where it is the other way round.
    if (cushion < 2) {
        const double z = Round(TableGeometry::kHalfWidth - nose, 2);
        return {Round(r.Uniform(-kMaxX, kMaxX), 2), (cushion == 0 ? z : -z)};
    }
    const double x = Round(TableGeometry::kHalfLength - nose, 2);
    return {(cushion == 2 ? x : -x), Round(r.Uniform(-kMaxZ, kMaxZ), 2)};
}

// The 0.2 added to the usual limit of 0.5 from a nose allows centres up to 0.3 from it, which is
// as close as ByACushion places a ball.
bool OnCloth(Pt p) {
    return std::fabs(p.x) <= kMaxX + 0.2 && std::fabs(p.z) <= kMaxZ + 0.2;
}

// Kinds rotate with the index, so layout 7 is a "cushion" one (7 % 5 = 2). A failed attempt is
// thrown away whole and the next goes on drawing from the same stream, so the retries differ from
// each other yet repeat exactly for the same seed and index.
Layout MakeLayout(std::uint64_t seed, int index) {
    Rng r(seed, static_cast<std::uint64_t>(index), 1);
    Layout l;
    l.kind = kKinds[index % 5];
    for (;;) {
        std::vector<Pt> placed;
        // Checks a ball against those already placed in this attempt and stores it if it fits.
        // Balls are tested after rounding, so the spacing holds for the coordinates that get
        // written.
        auto add = [&](Pt p) {
            if (!OnCloth(p) || !Apart(p, placed)) return false;
            placed.push_back(p);
            return true;
        };
        bool ok = true;
        if (l.kind == "short") {
            ok = add(Spot(r, kMaxX - 1.5, kMaxZ - 1));
            // Both object balls are measured from the first ball, 1.2 to 3.5 away, and may still
            // land too close to each other, which fails the attempt. The test of ok also keeps
            // placed[0] from being read when the first ball was refused.
            for (int b = 0; b < 2 && ok; ++b) {
                const double angle = r.Uniform(0, 2 * 3.14159265358979), d = r.Uniform(1.2, 3.5);
                ok = add({Round(placed[0].x + d * std::cos(angle), 2),
                          Round(placed[0].z + d * std::sin(angle), 2)});
            }
        } else if (l.kind == "long") {
            const double end = r.Chance(0.5) ? 1 : -1;
            ok = add({Round(end * r.Uniform(6, kMaxX), 2), Round(r.Uniform(-kMaxZ, kMaxZ), 2)});
            // The object balls go to the other end: with the first ball at least 6 from the middle
            // and these at least 2.5 beyond it, the gap along the table is 8.5 or more.
            for (int b = 0; b < 2 && ok; ++b)
                ok = add({Round(-end * r.Uniform(2.5, kMaxX), 2), Round(r.Uniform(-kMaxZ, kMaxZ), 2)});
        } else if (l.kind == "cushion") {
            ok = add(Spot(r));
            const bool both = r.Chance(0.35), firstIsRed = r.Chance(0.5);
            Pt a = ByACushion(r), b = both ? ByACushion(r) : Spot(r);
            // At least one object ball is by a cushion; the swap lets that be either of the two
            // instead of the first each time.
            if (firstIsRed) std::swap(a, b);
            ok = ok && add(a) && add(b);
        } else if (l.kind == "corner") {
            // Both object balls close together in a corner: a wide target after three cushions.
            const double sx = r.Chance(0.5) ? 1 : -1, sz = r.Chance(0.5) ? 1 : -1;
            ok = add(Spot(r));
            const Pt a{Round(sx * r.Uniform(7.2, kMaxX + 0.2), 2),
                       Round(sz * r.Uniform(2.6, kMaxZ + 0.2), 2)};
            // The second ball can fall outside the cloth or, after rounding, slightly under the
            // minimum distance; add refuses it then and the whole layout is drawn again.
            const double angle = r.Uniform(0, 2 * 3.14159265358979), d = r.Uniform(1.0, 1.8);
            ok = ok && add(a) &&
                 add({Round(a.x + d * std::cos(angle), 2), Round(a.z + d * std::sin(angle), 2)});
        } else {
            for (int b = 0; b < 3 && ok; ++b) ok = add(Spot(r));
        }
        if (ok) {
            for (int b = 0; b < 3; ++b) l.balls[b] = placed[static_cast<std::size_t>(b)];
            return l;
        }
    }
}

// The strokes a player might try, the measure of a stage's difficulty: aim anywhere, any power from a
// soft one, the spin lever anywhere within its circle, mostly a level cue and a neutral push.
StageStroke SampleStroke(Rng& r) {
    StageStroke s;
    s.aim = Round(r.Uniform(0, 360), 2);
    s.power = Round(r.Uniform(0.25, 1), 3);
    // The square root spreads the points evenly over the area of the circle; without it they would
    // crowd the centre. A draw of 0.25 gives radius 0.45, half of 0.9, and a quarter of the
    // strokes fall within it.
    const double radius = 0.9 * std::sqrt(r.Uniform(0, 1)), angle = r.Uniform(0, 2 * 3.14159265358979);
    s.spinX = Round(radius * std::cos(angle), 2);
    s.spinY = Round(radius * std::sin(angle), 2);
    s.elevation = r.Chance(0.8) ? 0 : Round(r.Uniform(0, 25), 1);
    s.push = r.Chance(0.8) ? 50 : r.Int(20, 90);
    return s;
}

// These key names are also the ones RunStages writes for each solution and CheckStages hands to
// ShotSpecFromJson, so a renamed key has to change in all three places.
json StrokeJson(const StageStroke& s) {
    return {{"aim", s.aim},   {"power", s.power}, {"elevation", s.elevation}, {"spin", {s.spinX, s.spinY}},
            {"push", s.push}, {"cue", s.cue}};
}

// Builds the text of a stage file. The ordered JSON keeps the keys in the order they are set here,
// where plain json would sort them by name.
std::string StageText(int stage, const std::string& decs, const Layout& l) {
    ordered_json o;
    o["iStage"] = stage;
    o["name"] = std::to_string(stage);
    o["decs"] = decs;
    const char* keys[] = {"ball1", "ball2", "ball3"};
    for (int b = 0; b < 3; ++b) {
        ordered_json ball;
        ball["x"] = l.balls[b].x;
        ball["y"] = 0.7572526;
        ball["z"] = l.balls[b].z;
        o[keys[b]] = ball;
    }
    return o.dump(4) + "\n";
}

// A result with no mission entry counts as not cleared.
bool Cleared(const json& r) {
    return r.value("mission", "") == "cleared";
}

// Describes how the struck ball reaches its first object ball. Contact code 10 is a cushion; those
// before the first object ball are counted as bank, and contacts after it are ignored. Contacts
// 10, 10, 2, 10 give bank 2 and firstBall 2.
SolutionTraits TraitsOf(const json& r) {
    SolutionTraits t;
    for (const json& c : r["contacts"]) {
        const int ball = c["ball"].get<int>();
        if (ball == 10) {
            if (t.bank++ == 0) t.firstCushion = c.value("cushion", 0);
        } else if (ball == 1 || ball == 2) {
            t.firstBall = ball;
            break;
        }
    }
    // Cushions count as a bank only when they lead to an object ball.
    if (t.firstBall == 0) t.bank = 0;
    return t;
}

// The outcome of evaluating one layout. When kept is false, only the index and the layout are
// filled in; when it is true, cleared is at least 1, so share is above zero and its logarithm can
// be taken.
struct Candidate {
    int index = 0;
    Layout layout;
    bool kept = false;
    int sampled = 0, cleared = 0;
    double share = 0;
    StageStroke solution;
    SolutionTraits traits;
    int robust = 0;  // of the nearby strokes tried, how many clear too
    // A bank takes precedence, so a solution that both banks and needs side spin is classed as
    // "bank".
    std::string SolutionClass() const {
        return traits.bank > 0 ? "bank" : traits.needsSide ? "spin" : "direct";
    }
};

constexpr int kNearby = 6;

// Six small variations: aim, power and side spin, each nudged up and down. At a limit the clamped
// variation equals the stroke itself: with power 1.0, out[2] is unchanged.
std::vector<StageStroke> Nearby(const StageStroke& s) {
    std::vector<StageStroke> out(kNearby, s);
    out[0].aim += 0.15;
    out[1].aim -= 0.15;
    out[2].power = std::min(1.0, s.power + 0.02);
    out[3].power = std::max(0.05, s.power - 0.02);
    out[4].spinX = std::min(1.0, s.spinX + 0.05);
    out[5].spinX = std::max(-1.0, s.spinX - 0.05);
    for (StageStroke& n : out)
        n.aim = Round(n.aim, 2), n.power = Round(n.power, 3), n.spinX = Round(n.spinX, 2);
    return out;
}

// Worker w must not be used by two threads at once; RunStages gives each thread its own number.
// Callers match results to strokes by position.
std::vector<json> Play(StrokePool& pool, int w, const std::string& text, const std::vector<StageStroke>& s) {
    std::vector<json> lines;
    for (const StageStroke& k : s) lines.push_back(StrokeJson(k));
    return pool.Play(w, text, lines);
}

// Works in two rounds to save time: a first batch of o.samples strokes decides whether the layout
// can be cleared at all, and only then are o.measure more played to refine the share. The stage
// number and hint are placeholders here, since neither is known until the stages have been chosen.
Candidate Evaluate(StrokePool& pool, int w, const StagesOptions& o, int index) {
    Candidate c;
    c.index = index;
    c.layout = MakeLayout(o.seed, index);
    const std::string text = StageText(1, "", c.layout);
    Rng r(o.seed, static_cast<std::uint64_t>(index), 2);

    std::vector<StageStroke> strokes;
    for (int i = 0; i < o.samples; ++i) strokes.push_back(SampleStroke(r));
    std::vector<json> results = Play(pool, w, text, strokes);
    std::vector<std::size_t> clearing;
    for (std::size_t i = 0; i < results.size(); ++i)
        if (Cleared(results[i])) clearing.push_back(i);
    // The candidate goes back with kept false, and RunStages counts it as tried but leaves it out
    // of the choice.
    if (clearing.empty()) return c;

    std::vector<StageStroke> more;
    for (int i = 0; i < o.measure; ++i) more.push_back(SampleStroke(r));
    std::vector<json> moreResults = Play(pool, w, text, more);
    // Both batches count towards the share: 200 samples and 800 more with 5 clearing give 5 /
    // 1000, or 0.5%. Strokes and results are extended alike so that an index still names the same
    // stroke in both.
    strokes.insert(strokes.end(), more.begin(), more.end());
    results.insert(results.end(), moreResults.begin(), moreResults.end());
    clearing.clear();
    for (std::size_t i = 0; i < results.size(); ++i)
        if (Cleared(results[i])) clearing.push_back(i);
    c.kept = true;
    c.sampled = static_cast<int>(strokes.size());
    c.cleared = static_cast<int>(clearing.size());
    c.share = static_cast<double>(c.cleared) / c.sampled;

    // The solution: of the first few clearing strokes, the one whose neighbours clear most often, so that
    // a small change of the table moves it least.
    int best = -1;
    // At most four strokes are tested, 24 extra plays. Starting best at -1 means the first one is
    // accepted even if no neighbour clears, so a kept layout has a solution; on a tie the earlier
    // stroke stays.
    for (std::size_t k = 0; k < clearing.size() && k < 4; ++k) {
        const StageStroke& s = strokes[clearing[k]];
        int robust = 0;
        for (const json& n : Play(pool, w, text, Nearby(s))) robust += Cleared(n) ? 1 : 0;
        if (robust > best) {
            best = robust;
            c.solution = s;
            c.traits = TraitsOf(results[clearing[k]]);
        }
    }
    c.robust = best;
    // Side spin is needed when no stroke near the solution clears without it.
    if (std::fabs(c.solution.spinX) >= 0.3) {
        std::vector<StageStroke> level;
        // Nine aims by three powers make 27 strokes without side spin. A single one that clears is
        // enough to show that the spin is not needed.
        for (double da : {0.0, 0.5, -0.5, 1.0, -1.0, 1.5, -1.5, 2.0, -2.0})
            for (double dp : {0.0, 0.1, -0.1}) {
                StageStroke k = c.solution;
                k.spinX = 0;
                k.aim = Round(k.aim + da, 2);
                k.power = Round(std::clamp(k.power + dp, 0.05, 1.0), 3);
                level.push_back(k);
            }
        c.traits.needsSide = true;
        for (const json& n : Play(pool, w, text, level)) c.traits.needsSide &= !Cleared(n);
    }
    return c;
}

// From the kept layouts, `count` whose difficulties fall on a smooth curve (evenly spaced in the
// logarithm of the share, from the easiest few to the hardest few), taking turns between the kinds of
// layout and of solution where the curve allows. Easiest first.
std::vector<Candidate> ChooseStages(std::vector<Candidate> pool, int count) {
    std::stable_sort(pool.begin(), pool.end(),
                     [](const Candidate& a, const Candidate& b) { return a.share > b.share; });
    const std::size_t n = pool.size();
    // The ends are taken slightly inside the range so that a few extreme layouts do not stretch
    // the curve. With 300 candidates they are the sorted entries 3 and 293.
    const double hi = std::log(pool[n / 100].share), lo = std::log(pool[n - 1 - n / 50].share);
    std::vector<bool> used(n, false);
    std::vector<Candidate> chosen;
    for (int k = 0; k < count; ++k) {
        // Even steps in the logarithm are equal ratios of share: from 20% to 0.2% in three stages,
        // the middle target is 2%.
        const double target = count == 1 ? hi : hi + (lo - hi) * k / (count - 1);
        double bestCost = 1e300;
        std::size_t best = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (used[i]) continue;
            const Candidate& c = pool[i];
            // Costs are in units of the natural logarithm of the share. Repeating the previous
            // kind costs 0.25, as much as being off target by a factor of about 1.28, and a
            // solution with all six neighbours clearing earns back 0.30.
            double cost = std::fabs(std::log(c.share) - target);
            if (!chosen.empty()) {
                const Candidate& prev = chosen.back();
                if (c.layout.kind == prev.layout.kind) cost += 0.25;
                if (c.SolutionClass() == prev.SolutionClass()) cost += 0.15;
            }
            cost -= 0.05 * c.robust;
            if (cost < bestCost) bestCost = cost, best = i;
        }
        used[best] = true;
        chosen.push_back(pool[best]);
    }
    // The penalties can make a pick easier than the one before it, so the order is restored before
    // the stages are numbered.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const Candidate& a, const Candidate& b) { return a.share > b.share; });
    return chosen;
}

// Needs a non-empty list sorted from easy to hard, with hints[i] belonging to stages[i].
void PrintCurve(const std::vector<Candidate>& stages, bool everyStage,
                const std::vector<std::string>& hints) {
    if (everyStage) {
        std::printf("stage  difficulty  cleared/sampled  layout   solution  hint\n");
        for (std::size_t i = 0; i < stages.size(); ++i) {
            const Candidate& c = stages[i];
            std::printf("%5zu  %9.3f%%  %7d/%-7d  %-7s  %-8s  %s\n", i + 1, 100 * c.share, c.cleared,
                        c.sampled, c.layout.kind.c_str(), c.SolutionClass().c_str(), hints[i].c_str());
        }
    }
    std::printf("difficulty curve (share of sampled strokes that clear, easy to hard):\n");
    const std::size_t n = stages.size();
    std::string line;
    const std::size_t step = std::max<std::size_t>(1, n / 10);
    // About ten points are printed, and the step is cut short so that the last stage is among
    // them. With 25 stages the step is 2: the index runs 0, 2 and so on to 22, then 24.
    for (std::size_t i = 0; i < n; i = i + step < n - 1 || i == n - 1 ? i + step : n - 1) {
        char part[64];
        std::snprintf(part, sizeof part, "%s%zu: %.2f%%", line.empty() ? "  " : ", ", i + 1,
                      100 * stages[i].share);
        line += part;
    }
    std::printf("%s\n", line.c_str());
    // The curve drawn on a log scale: one column per stage (or group), ten rows from easy to hard.
    const double top = std::log(stages.front().share), bottom = std::log(stages.back().share);
    const std::size_t columns = std::min<std::size_t>(n, 70);
    for (int row = 0; row < 6; ++row) {
        std::string out = "  |";
        for (std::size_t col = 0; col < columns; ++col) {
            const Candidate& c = stages[col * n / columns];
            // f runs from 0 for the easiest stage to 1 for the hardest, and f * 5 rounds to one of
            // the rows 0 to 5. If every share is equal the division would be by zero, so the
            // points go in the top row.
            const double f = top == bottom ? 0 : (top - std::log(c.share)) / (top - bottom);
            out += static_cast<int>(std::lround(f * 5)) == row ? '*' : ' ';
        }
        std::printf("%s\n", out.c_str());
    }
    std::map<std::string, int> kinds, classes;
    for (const Candidate& c : stages) ++kinds[c.layout.kind], ++classes[c.SolutionClass()];
    std::printf("  layouts:");
    for (const auto& [k, v] : kinds) std::printf(" %s %d", k.c_str(), v);
    std::printf("; solutions:");
    for (const auto& [k, v] : classes) std::printf(" %s %d", k.c_str(), v);
    std::printf("\n");
}

// The steady clock is not affected when the system time is changed during a run.
double Since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int RunStages(const StagesOptions& o, const std::filesystem::path& program) {
    const auto started = std::chrono::steady_clock::now();
    if (o.count < 1 || o.threads < 1 || o.samples < 1 || o.measure < 0)
        throw std::invalid_argument("stages: --count, --threads and --samples must be at least 1");
    // A larger pool gives ChooseStages more to pick from, and a requested pool smaller than the
    // stage count is raised to it. By default 100 stages ask for 300 kept layouts out of at most
    // 3000 tried.
    const int poolWanted = o.pool > 0 ? std::max(o.pool, o.count) : 3 * o.count;
    const int maxLayouts = o.maxLayouts > 0 ? o.maxLayouts : 30 * o.count;
    std::filesystem::create_directories(o.out);
    std::signal(SIGPIPE, SIG_IGN);  // a worker that stops is reported by its closed pipe instead

    // The process id keeps runs going on at the same time out of each other's scratch directory.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("billiards-stages-" + std::to_string(getpid()));
    // Declared before the StrokePool, so on return or exception the pool is destroyed first and
    // its directory removed afterwards.
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } cleanup{scratch};

    // Sized once for the largest possible run, so a thread can store its candidate by layout index
    // without the vector moving.
    std::vector<Candidate> done(static_cast<std::size_t>(maxLayouts));
    std::vector<char> finished(static_cast<std::size_t>(maxLayouts), 0);
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::string failure;
    int prefix = 0, prefixKept = 0, poolEnd = -1;  // under lock
    double lastPrint = 0;

    {
        StrokePool pool(program, o.threads, scratch, o.tuning);
        std::printf("laying stages from seed %llu on %d threads: %d kept layouts wanted, at most %d tried\n",
                    static_cast<unsigned long long>(o.seed), o.threads, poolWanted, maxLayouts);
        std::fflush(stdout);
        std::vector<std::thread> threads;
        for (int w = 0; w < o.threads; ++w)
            threads.emplace_back([&, w] {
                try {
                    while (!stop) {
                        // Indexes are handed out in order without gaps. When stop is set, layouts
                        // already begun are still finished, which is why some past poolEnd may be
                        // done and are ignored below.
                        const int i = next++;
                        if (i >= maxLayouts) break;
                        Candidate c = Evaluate(pool, w, o, i);
                        std::lock_guard<std::mutex> g(lock);
                        done[static_cast<std::size_t>(i)] = std::move(c);
                        finished[static_cast<std::size_t>(i)] = 1;
                        // The pool is the shortest run of layouts from the first that holds enough kept
                        // ones: the same run whichever thread finished which layout.
                        while (prefix < maxLayouts && finished[static_cast<std::size_t>(prefix)]) {
                            prefixKept += done[static_cast<std::size_t>(prefix)].kept ? 1 : 0;
                            ++prefix;
                            if (prefixKept >= poolWanted && poolEnd < 0) {
                                poolEnd = prefix;
                                stop = true;
                            }
                        }
                        const double t = Since(started);
                        if (t - lastPrint >= 5 || prefix == poolEnd) {
                            lastPrint = t;
                            // Assumes layouts go on being kept at the same rate: 50 of 200 after
                            // 20 s leaves about 60 s.
                            const double left = prefixKept == 0 || prefix == poolEnd
                                                    ? 0
                                                    : t * (poolWanted - prefixKept) / prefixKept;
                            std::printf("  %6.1f s: %d layouts tried, %d kept, about %.0f s to go\n", t,
                                        prefix, prefixKept, left);
                            std::fflush(stdout);
                        }
                    }
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> g(lock);
                    if (failure.empty()) failure = e.what();
                    stop = true;
                }
            });
        for (std::thread& t : threads) t.join();
        if (!failure.empty()) throw std::runtime_error(failure);
        // The limit on layouts was reached before enough were kept, so the pool is every layout
        // tried; there may still be enough for the stages.
        if (poolEnd < 0) poolEnd = prefix;

        std::vector<Candidate> kept;
        for (int i = 0; i < poolEnd; ++i)
            if (done[static_cast<std::size_t>(i)].kept) kept.push_back(done[static_cast<std::size_t>(i)]);
        std::printf("%d layouts tried, %zu clear with some stroke (%.1f s)\n", poolEnd, kept.size(),
                    Since(started));
        if (static_cast<int>(kept.size()) < o.count)
            throw std::runtime_error("only " + std::to_string(kept.size()) + " layouts clear, " +
                                     std::to_string(o.count) + " stages wanted: allow more layouts");

        const std::vector<Candidate> stages = ChooseStages(kept, o.count);
        std::vector<std::string> hints, texts;
        for (std::size_t i = 0; i < stages.size(); ++i) {
            hints.push_back(StageHint(stages[i].solution, stages[i].traits, stages[i].layout.kind));
            texts.push_back(StageText(static_cast<int>(i) + 1, hints.back(), stages[i].layout));
        }

        // Every written stage played once more as written, its solution through the workers in turn.
        std::vector<int> failed(stages.size(), 0);
        std::atomic<std::size_t> nextCheck{0};
        threads.clear();
        for (int w = 0; w < o.threads; ++w)
            threads.emplace_back([&, w] {
                try {
                    for (std::size_t i; (i = nextCheck++) < stages.size();)
                        failed[i] = Cleared(Play(pool, w, texts[i], {stages[i].solution}).front()) ? 0 : 1;
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> g(lock);
                    if (failure.empty()) failure = e.what();
                }
            });
        for (std::thread& t : threads) t.join();
        if (!failure.empty()) throw std::runtime_error(failure);
        // The files are written after this check, so a stage that fails it stops the run before
        // any stage or solution is written.
        for (std::size_t i = 0; i < stages.size(); ++i)
            if (failed[i])
                throw std::runtime_error("stage " + std::to_string(i + 1) + " did not clear on replay");

        ordered_json solutions;
        solutions["seed"] = o.seed;
        // This text repeats the ranges in SampleStroke and has to be changed along with them.
        solutions["sampledStrokes"] =
            "aim 0..360, power 0.25..1, spin lever within 0.9 of the centre, elevation 0 (one in five "
            "0..25), "
            "push 50 (one in five 20..90), cue 0";
        solutions["stages"] = ordered_json::array();
        for (std::size_t i = 0; i < stages.size(); ++i) {
            const Candidate& c = stages[i];
            std::ofstream(o.out / ("mission_stage_" + std::to_string(i + 1)), std::ios::trunc) << texts[i];
            ordered_json e;
            e["stage"] = i + 1;
            e["aim"] = c.solution.aim;
            e["power"] = c.solution.power;
            e["elevation"] = c.solution.elevation;
            e["spin"] = {c.solution.spinX, c.solution.spinY};
            e["push"] = c.solution.push;
            e["cue"] = c.solution.cue;
            // Stored as a fraction, not a percentage: 5 of 1000 is written as 0.005.
            e["difficulty"] = Round(c.share, 6);
            e["cleared"] = c.cleared;
            e["sampled"] = c.sampled;
            e["layout"] = c.layout.kind;
            e["solution"] = c.SolutionClass();
            solutions["stages"].push_back(e);
        }
        std::ofstream(o.out / "mission_solutions.json", std::ios::trunc) << solutions.dump(2) << "\n";
        PrintCurve(stages, o.report, hints);
    }
    std::printf("%d stages written to %s in %.1f s\n", o.count, o.out.string().c_str(), Since(started));
    return 0;
}

// Returns the number of solutions that do not clear, so 0 means success; a file with an empty list
// returns 1. Throws if the file cannot be read or has no stages array.
int CheckStages(TableSim& sim, const std::filesystem::path& solutions, bool verbose) {
    std::ifstream in(solutions);
    if (!in) throw std::invalid_argument("cannot read " + solutions.string());
    const json all = json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (all.is_discarded() || !all.contains("stages") || !all["stages"].is_array())
        throw std::invalid_argument(solutions.string() + " is not a solutions file");
    int failed = 0;
    for (const json& e : all["stages"]) {
        std::string why;
        // Each entry is tried on its own, so one that is malformed counts as a failure and the
        // rest are still checked.
        try {
            json stroke = e;
            const int stage = e.at("stage").get<int>();
            // What describes the stage rather than the stroke is removed. In the file "layout"
            // holds the kind, such as "corner", while the shot needs it to name the stage to load,
            // so it is set anew below.
            for (const char* k : {"stage", "difficulty", "cleared", "sampled", "layout", "solution"})
                stroke.erase(k);
            stroke["layout"] = "stage:" + std::to_string(stage);
            const ShotSpec spec = ShotSpecFromJson(stroke);
            const ShotResult r = sim.Play(spec);
            const char* word = MissionWord(r.verdict.mission);
            if (r.verdict.mission != 1) why = std::string("the stroke is ") + word;
            if (verbose) std::printf("stage %d: %s\n", stage, word);
        } catch (const std::exception& ex) {
            why = ex.what();
        }
        if (!why.empty()) {
            ++failed;
            std::printf("stage %s does not clear: %s\n",
                        e.contains("stage") ? e["stage"].dump().c_str() : "?", why.c_str());
        }
    }
    const int total = static_cast<int>(all["stages"].size());
    std::printf("%d of %d stage solutions clear\n", total - failed, total);
    if (total == 0) return 1;
    return failed;
}
