// The server's own copy of the price lists and the experience curve: what the client shows is not
// what the server charges by.
#pragma once

#include <cstdint>

namespace backend {

constexpr int kCueCount = 10;
constexpr int kSkillCount = 4;
constexpr int kMissionStages = 140;
constexpr int kMissionTries = 3;

struct SkillPrice {
    int64_t price;
    int level;
};

int64_t CuePrice(int cue);               // -1 outside the catalogue
const SkillPrice* FindSkill(int skill);  // nullptr outside the table
// Whether -amount is the stake of some room (the only penalty a player may hand out).
bool IsRoomStake(int64_t amount);

// Total experience at which a player of level L moves on.
int64_t LevelThreshold(int level);
int LevelForExperience(int64_t exp);

}  // namespace backend
