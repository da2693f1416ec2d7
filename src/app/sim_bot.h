// billiards-sim bot: the practice opponent's share of scoring turns from random positions, per level.
// The search plays its strokes in worker processes (this program again, as `shot --batch -`); the
// chosen stroke, with the level's noise, is then played on this process's table and judged there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

struct BotRunOptions {
    int level = 3;  // 0: every level, 1 to 5
    int turns = 500;
    std::string mode = "three";  // three or four
    int threads = 4;
    std::uint64_t seed = 1;
    bool verbose = false;
};

// Prints one line per level; returns the exit code. Throws std::invalid_argument for bad options.
int RunBotTurns(const BotRunOptions& options, const std::filesystem::path& self);
