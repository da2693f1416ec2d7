// One stroke's contact reports written out, for tools and tests: "2,10,k,k,10,10,1" is the cue ball
// touching ball 2, a cushion, a kiss between two object balls (reported once by each, so "k,k"), two
// cushions and ball 1. Fed in order into the real referee, as the balls would report them.
#pragma once

#include <string>
#include <vector>

#include "game/match/rules.h"

class GameManager;

struct ContactLog {
    static constexpr int kCushion = ContactCode::kCushion;
    static constexpr int kKiss = -1;

    // Throws std::invalid_argument naming the bad item. `cueBall` may not be touched by itself; ball 3
    // is in play only in four-ball.
    static std::vector<int> Parse(const std::string& text, int cueBall, bool fourBall);

    // The stroke as the stroke watcher starts it, then each report in order.
    static void BeginStroke(GameManager& gm);
    static void Feed(GameManager& gm, const std::vector<int>& log);
};
