/*
 * Answers price, skill and stake questions from the constant tables and computes the experience
 * curve. GetGrade builds the curve from linear bands, and the level functions search upward along
 * it, so changing a band also changes the level that a given experience yields.
 */
#include "game/core/catalogue.h"

#include <algorithm>
#include <climits>

namespace catalogue {

namespace {
constexpr int64_t kLow[] = {0, 5, 10, 20, 30, 45, 60, 75, 100, 120, 140, 160, 200};
constexpr int64_t kLinearFrom = 73;  // 2000 * L - 123600 from here on, increasing
}  // namespace

int64_t CuePrice(int cue) {
    return cue >= 0 && cue < kCueCount ? kCues[static_cast<size_t>(cue)].iPrice : -1;
}

const SkillRow* FindSkill(int skill) {
    return skill >= 0 && skill < kSkillCount ? &kSkills[static_cast<size_t>(skill)] : nullptr;
}

bool IsRoomStake(int64_t chips) {
    for (const auto& row : kRooms)
        for (const RoomRow& room : row)
            if (chips == room.iChip) return true;
    return false;
}

int64_t GetGrade(int64_t L) {
    if (L < 0) return 0;
    if (L <= 12) return kLow[L];
    if (L <= 16) return 50 * L - 400;
    if (L <= 20) return 60 * L - 560;
    if (L <= 23) return 80 * L - 960;
    if (L == 24) return 1000;
    if (L <= 36) return 100 * L - 1400;
    if (L <= 48) return 200 * L - 5000;
    if (L <= 60) return 350 * L - 12800;
    if (L <= 64) return 500 * L - 23600;
    if (L <= 68) return 700 * L - 36400;
    if (L <= 72) return 1000 * L - 55600;
    // Clamped so that absurd levels cannot overflow.
    return 2000 * std::min<int64_t>(L, int64_t{1} << 40) - 123600;
}

int LevelAfter(int level, int64_t exp) {
    int64_t L = level;
    do {
        // Stepping before testing carries the search over a dip. From 48 with 4600 experience, 49
        // needs 4350 and is passed, then 50 needs 4700 and ends the search.
        ++L;
        if (L >= kLinearFrom && exp >= GetGrade(L)) {
            // The first level whose threshold 2000 * L - 123600 exceeds the experience.
            if (exp > INT64_MAX - 123600) return INT_MAX;
            // For 22400 experience the division gives 73 and the result is 74, whose threshold is
            // 24400.
            L = (exp + 123600) / 2000 + 1;
            break;
        }
    } while (exp >= GetGrade(L));
    return static_cast<int>(std::min<int64_t>(L, INT_MAX));
}

int LevelForExperience(int64_t exp) {
    return exp >= GetGrade(1) ? LevelAfter(1, exp) : 1;
}

}  // namespace catalogue
