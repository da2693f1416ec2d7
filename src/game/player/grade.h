// The experience curve as the game names it; the curve itself is the shared catalogue's, so the
// level the client shows is the level the server stores.
#pragma once

#include <cstdint>

#include "game/core/catalogue.h"

class Grade {
public:
    // The total experience at which a player of `level` moves on (see catalogue::GetGrade).
    static int64_t GetGrade(int64_t level) { return catalogue::GetGrade(level); }

    // The level reached from `level` with `exp` total experience (see catalogue::LevelAfter).
    static int LevelAfter(int level, int64_t exp) { return catalogue::LevelAfter(level, exp); }
};
