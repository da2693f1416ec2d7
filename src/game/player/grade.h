// The experience curve: the total experience at which a player of a level moves on.
#pragma once

#include <cstdint>

class Grade {
public:
    // Not increasing everywhere (48 -> 4600 but 49 -> 4350, 60 -> 8200 but 61 -> 6900): the level
    // search skips 49 and 61..63.
    static int64_t GetGrade(int64_t level);

    // The level reached from `level` with `exp` total experience: steps up at least once, then while
    // the experience reaches the next threshold. Closed form past level 73, so any experience the
    // server sends ends at once.
    static int LevelAfter(int level, int64_t exp);
};
