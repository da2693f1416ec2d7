// billiards-sim stages: the mission stages made and proven on the real game code.
//
// Candidate layouts are laid from the seed (short and long ones, object balls by a cushion or together in a
// corner, open ones); each is tried with sampled strokes (aim anywhere, power, spin, now and then elevation
// and push) played as the game plays a stage file. A layout is kept only when some stroke clears it by the
// mission verdict; its difficulty is the share of sampled strokes that clear it. The stages are chosen from
// the kept layouts along a smooth curve from easy to hard and written as stage files with a hint, plus one
// solutions file with a clearing stroke for each. The same seed gives the same files with any number of
// threads: every layout and its strokes come from the seed and the layout's number alone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

class TableSim;

struct StagesOptions {
    std::uint64_t seed = 1;
    std::filesystem::path out;
    int threads = 8;
    bool report = false;
    int count = 140;     // stages to make
    int samples = 240;   // sampled strokes to find out whether a layout clears at all
    int measure = 2760;  // more sampled strokes for the difficulty of one that does
    int pool = 0;        // kept layouts to choose from (0: three per stage)
    int maxLayouts = 0;  // layouts to try at most (0: 30 per stage)
    std::string tuning;  // --tuning for the workers: a trial on other table values
};

// Returns the exit code. `program` is this program, started once per thread as a stroke worker.
int RunStages(const StagesOptions& options, const std::filesystem::path& program);

// Replays every solution of `solutions` on its stage file ("stage:N") and says which do not clear.
// Returns the number of stages that failed (a missing or broken file counts as failed too).
int CheckStages(TableSim& sim, const std::filesystem::path& solutions, bool verbose);
