// The numbers peers and stored accounts rely on: the shop's prices, what the server charges, the stakes
// it accepts and the level it stores all come from these tables.
#include "game/core/catalogue.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/core/lobby_names.h"

namespace catalogue {
namespace {

// The expected rows are written out by hand instead of being derived from the table, so a changed
// price or stat fails here until both places agree.
TEST(Catalogue, CuesAsShipped) {
    struct Expect {
        int price, spin, power, time;
    };
    const Expect rows[kCueCount] = {
        {0, 5, 5, 0},      {50000, 5, 4, 5},  {100000, 6, 5, 2},  {200000, 5, 6, 3},  {300000, 7, 5, 4},
        {500000, 6, 6, 5}, {800000, 8, 7, 5}, {1000000, 8, 8, 8}, {3000000, 8, 9, 8}, {5000000, 10, 10, 10},
    };
    for (int i = 0; i < kCueCount; ++i) {
        SCOPED_TRACE(i);
        const CueRow& c = kCues[i];
        EXPECT_EQ(c.iPrice, rows[i].price);
        EXPECT_EQ(c.iSpin, rows[i].spin);
        EXPECT_EQ(c.iPower, rows[i].power);
        EXPECT_EQ(c.iTime, rows[i].time);
        EXPECT_EQ(CuePrice(i), rows[i].price);
    }
    // What the stats mean at the table: full-power strength, spin scale, seconds a turn.
    const int power[kCueCount] = {9, 8, 9, 10, 9, 10, 11, 12, 13, 14};
    // Full power is the stat plus 4, so cue 1 with a power of 4 strikes with 8.
    for (int i = 0; i < kCueCount; ++i) EXPECT_EQ(FullPower(kCues[i].iPower), power[i]) << i;
    EXPECT_FLOAT_EQ(SpinScale(kCues[0].iSpin), 0.08f);
    EXPECT_FLOAT_EQ(SpinScale(kCues[9].iSpin), 0.16f);
    EXPECT_EQ(TurnSeconds(kCues[1].iTime), 25);
    EXPECT_EQ(kCues[kFreeCue].iPrice, 0);
    EXPECT_EQ(std::string(kCues[0].name), "일반큐");
    EXPECT_EQ(std::string(kCues[9].dec), "최고급 큐");
    // The values lie on both sides of the valid range. Negative ones matter because CuePrice
    // converts the index to an unsigned type after its range check.
    for (int outside : {-1, kCueCount, INT_MIN}) EXPECT_EQ(CuePrice(outside), -1) << outside;
}

TEST(Catalogue, SkillsAsShipped) {
    const std::pair<int, int> rows[kSkillCount] = {{1000, 1}, {100000, 10}, {1000000, 30}, {3000000, 50}};
    for (int i = 0; i < kSkillCount; ++i) {
        // ASSERT stops the test on a null row, since the next lines dereference the pointer.
        ASSERT_NE(FindSkill(i), nullptr) << i;
        EXPECT_EQ(FindSkill(i)->iPrice, rows[i].first) << i;
        EXPECT_EQ(FindSkill(i)->iLevel, rows[i].second) << i;
    }
    EXPECT_EQ(std::string(kSkills[2].strName), "데미지 X2");
    // These are the nearest indices outside the table, one below the first skill and one past the
    // last.
    for (int outside : {-1, kSkillCount}) EXPECT_EQ(FindSkill(outside), nullptr) << outside;
}

TEST(Catalogue, RoomStakesAreTheEntryChipsOfTheRoomTable) {
    const int stakes[kRoomRows][kRoomColumns] = {{1000, 5000, 10000, 50000, 100000},
                                                 {1000, 3000, 8000, 35000, 70000},
                                                 {1000, 4000, 8000, 40000, 80000},
                                                 {1000, 2000, 5000, 20000, 50000}};
    for (int row = 0; row < kRoomRows; ++row)
        for (int col = 0; col < kRoomColumns; ++col) {
            const RoomRow& r = kRooms[row][col];
            EXPECT_EQ(r.iChip, stakes[row][col]) << row << "," << col;
            // The reward is tied to the stake as well: two players stake the entry chips and the
            // winner's reward is twice that amount, in all twenty rooms.
            EXPECT_EQ(r.iReward, 2 * r.iChip) << row << "," << col;
            EXPECT_TRUE(IsRoomStake(r.iChip));
        }
    EXPECT_EQ(kRooms[1][3].iLevel, 25);
    EXPECT_EQ(kRooms[0][4].iLimitScore, 20);
    // Near misses are included: 1001 is one above a real stake, -35000 is a real stake with its
    // sign turned, and 36000 lies between the stakes 35000 and 40000.
    for (int64_t other : {int64_t{0}, int64_t{-35000}, int64_t{36000}, int64_t{1001}, INT64_MIN, INT64_MAX})
        EXPECT_FALSE(IsRoomStake(other)) << other;
}

// Both sides of each change of formula are listed, so a shifted boundary or a wrong constant shows
// up. For example, 16 gives 50 * 16 - 400 = 400 and 17 gives 60 * 17 - 560 = 460. The drops after
// 48 and after 60 are expected values, not slips.
TEST(Catalogue, CurveAtEveryBandEdge) {
    const std::pair<int, int64_t> cases[] = {
        {0, 0},     {1, 5},      {2, 10},     {3, 20},     {4, 30},     {5, 45},      {6, 60},
        {7, 75},    {8, 100},    {9, 120},    {10, 140},   {11, 160},   {12, 200},    {13, 250},
        {16, 400},  {17, 460},   {20, 640},   {21, 720},   {23, 880},   {24, 1000},   {25, 1100},
        {36, 2200}, {37, 2400},  {48, 4600},  {49, 4350},  {60, 8200},  {61, 6900},   {64, 8400},
        {65, 9100}, {68, 11200}, {69, 13400}, {72, 16400}, {73, 22400}, {100, 76400},
    };
    for (auto [level, threshold] : cases) EXPECT_EQ(GetGrade(level), threshold) << "level " << level;
    // Levels below zero share the threshold of level 0.
    EXPECT_EQ(GetGrade(-3), 0);
    EXPECT_EQ(GetGrade(INT64_MAX), 2000 * (int64_t{1} << 40) - 123600) << "clamped, no overflow";
}

// The level a total experience gives, skips included (48 goes straight to 50, 60 to 64).
TEST(Catalogue, LevelForExperienceFollowsTheCurveWithItsSkips) {
    // Many values come in pairs around a threshold: 199 stays at level 12 and 200 reaches 13. At
    // 8200 the search passes 60, then 61, 62 and 63, which need 6900, 7400 and 7900, and stops at
    // 64, which needs 8400.
    const std::pair<int64_t, int> cases[] = {
        {-50, 1},   {0, 1},      {4, 1},      {5, 2},      {9, 2},       {10, 3},      {130, 10},
        {140, 11},  {199, 12},   {200, 13},   {999, 24},   {1000, 25},   {1099, 25},   {1100, 26},
        {4599, 48}, {4600, 50},  {4699, 50},  {4700, 51},  {8199, 60},   {8200, 64},   {8399, 64},
        {8400, 65}, {16400, 73}, {22399, 73}, {22400, 74}, {76399, 100}, {76400, 101},
    };
    for (auto [exp, level] : cases) EXPECT_EQ(LevelForExperience(exp), level) << exp << " experience";
    // From a given level the search steps up at least once.
    EXPECT_EQ(LevelAfter(48, 4600), 50);
    EXPECT_EQ(LevelAfter(60, 8200), 64);
}

TEST(Catalogue, AbsurdExperienceEndsAtOnceWithoutOverflow) {
    const int64_t exp = int64_t{1} << 40;
    // The result is about 550 million, which still fits an int, so the closed form is tested here
    // without the cap to INT_MAX.
    const int level = LevelForExperience(exp);
    EXPECT_EQ(level, (exp + 123600) / 2000 + 1);
    // Together the two checks pin the level exactly, because the curve rises steadily in this
    // range: the experience misses this threshold but reaches the one before.
    EXPECT_LT(exp, GetGrade(level));
    EXPECT_GE(exp, GetGrade(level - 1));
    // Adding 123600 to this value would overflow, so LevelAfter has to return INT_MAX before it
    // gets to the sum.
    EXPECT_EQ(LevelForExperience(INT64_MAX), INT_MAX);
}

// Keys of the server's stored counters and boards: a rename would lose them.
TEST(Catalogue, LobbyNamesAsStored) {
    EXPECT_EQ(std::string(lobby::kPresenceModes[0]), "user_3ball_0");
    EXPECT_EQ(std::string(lobby::kPresenceModes[3]), "user_4ball_1");
    EXPECT_EQ(std::string(lobby::kPresenceFields[4]), "e");
    EXPECT_EQ(std::string(lobby::kBoardModes[1]), "record_4_ball");
    // The position in the list is checked too, so reordering the entries fails even when their
    // spelling is kept.
    EXPECT_EQ(lobby::IndexOf(lobby::kPresenceModes, "user_4ball_0"), 2);
    EXPECT_EQ(lobby::IndexOf(lobby::kBoardModes, "record_3_ball"), 0);
    // A name outside the list must give -1, which cannot be mistaken for a position.
    for (const char* unknown : {"", "user_5ball_0", "f", "record_3_ball "})
        EXPECT_EQ(lobby::IndexOf(lobby::kPresenceFields, unknown), -1) << unknown;
}

}  // namespace
}  // namespace catalogue
