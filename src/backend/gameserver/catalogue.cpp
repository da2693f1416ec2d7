/*
 * Answers lookups in fixed price, stake and level tables. The tables are constants and nothing is
 * stored between calls, so the functions can be called in any order. An index is checked before it
 * reaches a table, and a level is found by stepping along the threshold curve.
 */
#include "backend/gameserver/catalogue.h"

namespace backend {

namespace {

constexpr int64_t kCuePrices[kCueCount] = {0,      50000,  100000,  200000,  300000,
                                           500000, 800000, 1000000, 3000000, 5000000};
constexpr SkillPrice kSkills[kSkillCount] = {{1000, 1}, {100000, 10}, {1000000, 30}, {3000000, 50}};
// Entry chips of the room table, rows three-ball fight, three-ball normal, four-ball 0, four-ball 1.
constexpr int64_t kStakes[4][5] = {{1000, 5000, 10000, 50000, 100000},
                                   {1000, 3000, 8000, 35000, 70000},
                                   {1000, 4000, 8000, 40000, 80000},
                                   {1000, 2000, 5000, 20000, 50000}};
constexpr int64_t kLowThresholds[13] = {0, 5, 10, 20, 30, 45, 60, 75, 100, 120, 140, 160, 200};

}  // namespace

int64_t CuePrice(int cue) {
    return cue >= 0 && cue < kCueCount ? kCuePrices[cue] : -1;
}

const SkillPrice* FindSkill(int skill) {
    return skill >= 0 && skill < kSkillCount ? &kSkills[skill] : nullptr;
}

bool IsRoomStake(int64_t amount) {
    // The constant is negated, not the argument, so the lowest int64_t cannot overflow. -50000
    // matches, while 50000 and 0 do not.
    for (const auto& row : kStakes)
        for (int64_t stake : row)
            if (amount == -stake) return true;
    return false;
}

int64_t LevelThreshold(int L) {
    if (L < 0) return 0;
    if (L <= 12) return kLowThresholds[L];
    if (L <= 16) return 50LL * L - 400;
    if (L <= 20) return 60LL * L - 560;
    if (L <= 23) return 80LL * L - 960;
    if (L == 24) return 1000;
    if (L <= 36) return 100LL * L - 1400;
    if (L <= 48) return 200LL * L - 5000;
    if (L <= 60) return 350LL * L - 12800;
    if (L <= 64) return 500LL * L - 23600;
    if (L <= 68) return 700LL * L - 36400;
    if (L <= 72) return 1000LL * L - 55600;
    return 2000LL * L - 123600;
}

// The same search as the client's, skips included (48 goes straight to 50, 60 to 64).
int LevelForExperience(int64_t exp) {
    // The walk must stay linear: the curve dips between some segments (4600 at 48, 4350 at 49), so
    // a binary search could land elsewhere. 4600 experience passes both and ends at 50, whose
    // threshold is 4700.
    int L = 1;
    if (exp >= 5) {
        do {
            ++L;
        } while (exp >= LevelThreshold(L) && L < 100000);
    }
    return L;
}

}  // namespace backend
