// What the shop sells and what the game charges: the ten cues, the four skills, the room classes and
// the experience curve. The game and the game server both read these tables, so a price or a threshold
// is written here once; the server charges by exactly what the client shows. Standard library only,
// so the server links it without the engine.
#pragma once

#include <array>
#include <cstdint>

namespace catalogue {

// One cue: its default (Korean) name and description until a language file is read, its price in
// chips, and its stats (the shop shows each as a bar out of 10).
struct CueRow {
    const char* name;
    const char* dec;
    int iPrice;
    int iSpin;   // spin offset scale: iSpin * 0.016
    int iPower;  // stroke strength at full power: iPower + 4
    int iTime;   // turn time limit: iTime + 20 seconds
};

// What a cue's stats mean at the table.
constexpr float SpinScale(int iSpin) {
    return static_cast<float>(iSpin) * 0.016f;
}
constexpr float FullPower(int iPower) {
    return static_cast<float>(iPower + 4);
}
constexpr int TurnSeconds(int iTime) {
    return iTime + 20;
}

inline constexpr int kCueCount = 10;
// Everyone owns cue 0 from the start and plays with it; it is never sold.
inline constexpr int kFreeCue = 0;
inline constexpr std::array<CueRow, kCueCount> kCues = {{
    {"일반큐", "일반적인 큐", 0, 5, 5, 0},
    {"타임큐", "생각하는 큐", 50000, 5, 4, 5},
    {"스핀큐", "시네루만땅 큐", 100000, 6, 5, 2},
    {"파워큐", "빠따왕 큐", 200000, 5, 6, 3},
    {"신중큐", "스핀에임 큐", 300000, 7, 5, 4},
    {"퓨전큐", "파워에임 큐", 500000, 6, 6, 5},
    {"회전큐", "파워스핀 큐", 800000, 8, 7, 5},
    {"고급큐", "성능좋은 큐", 1000000, 8, 8, 8},
    {"은빛큐", "은으로만든 큐", 3000000, 8, 9, 8},
    {"황금큐", "최고급 큐", 5000000, 10, 10, 10},
}};

// One skill: its default name, its price in chips and the level it needs.
struct SkillRow {
    const char* strName;
    int iPrice;
    int iLevel;
};

inline constexpr int kSkillCount = 4;
// Everyone owns skill 0 from the start.
inline constexpr int kFreeSkill = 0;
inline constexpr std::array<SkillRow, kSkillCount> kSkills = {{
    {"공 부수기", 1000, 1},
    {"파워 X2", 100000, 10},
    {"데미지 X2", 1000000, 30},
    {"크기 X2", 3000000, 50},
}};

// One online room class: the points to win (in three-ball fights each player's energy is
// iLimitScore * 20), the entry chips each player stakes, the winner's reward and the minimum level.
struct RoomRow {
    int iLimitScore;
    int iChip;
    int iReward;
    int iLevel;
};

// Rows: three-ball fight, three-ball normal, four-ball type 0, four-ball type 1 (the online
// sub-menu); columns: the five room levels.
inline constexpr int kRoomRows = 4;
inline constexpr int kRoomColumns = 5;
inline constexpr std::array<std::array<RoomRow, kRoomColumns>, kRoomRows> kRooms = {{
    {{{5, 1000, 2000, 0},
      {10, 5000, 10000, 10},
      {15, 10000, 20000, 20},
      {20, 50000, 100000, 30},
      {20, 100000, 200000, 50}}},
    {{{5, 1000, 2000, 0},
      {10, 3000, 6000, 5},
      {15, 8000, 16000, 15},
      {20, 35000, 70000, 25},
      {20, 70000, 140000, 40}}},
    {{{5, 1000, 2000, 0},
      {10, 4000, 8000, 10},
      {15, 8000, 16000, 20},
      {20, 40000, 80000, 30},
      {20, 80000, 160000, 45}}},
    {{{5, 1000, 2000, 0},
      {10, 2000, 4000, 5},
      {15, 5000, 10000, 15},
      {20, 20000, 40000, 25},
      {20, 50000, 100000, 35}}},
}};

// Mission mode: the stages a player can reach and the tries a stage starts with.
inline constexpr int kMissionStages = 140;
inline constexpr int kMissionTries = 3;
// The chips a mission stage pays the first time it is cleared.
constexpr int MissionReward(int stage) {
    return (stage + 1) / 10 * 100 + 1000;
}

// Lookups that refuse what is not in the tables: -1 and nullptr outside them.
int64_t CuePrice(int cue);
const SkillRow* FindSkill(int skill);
// Whether chips is the entry stake of some room.
bool IsRoomStake(int64_t chips);

// The experience curve: the total experience at which a player of `level` moves on. Not increasing
// everywhere (48 -> 4600 but 49 -> 4350, 60 -> 8200 but 61 -> 6900): the level search skips 49 and
// 61..63.
int64_t GetGrade(int64_t level);
// The level reached from `level` with `exp` total experience: steps up at least once, then while the
// experience reaches the next threshold. Closed form past level 73, so any experience ends at once.
int LevelAfter(int level, int64_t exp);
// The level of a player with `exp` total experience, as after log-in: 1 below the first threshold.
int LevelForExperience(int64_t exp);

}  // namespace catalogue
