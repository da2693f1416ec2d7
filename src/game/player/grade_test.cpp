/*
 * Checks the experience curve through MyInfo rather than through Grade alone. CheckLevel derives a
 * level from the experience by itself, while SetExp starts from the level already held, so the
 * SetExp cases set both fields before each jump.
 */
#include "game/player/grade.h"

#include <gtest/gtest.h>

#include "game/player/my_info.h"

// The level a given total experience gives, as after log-in.
TEST(Grade, CheckLevelFollowsTheCurveWithItsSkips) {
    // The pairs sit on both sides of a threshold: 4599 still gives 48 while 4600 gives 50, so
    // level 49 is never seen.
    const std::pair<int64_t, int> cases[] = {
        {-50, 1},    {0, 1},      {4, 1},       {5, 2},       {9, 2},     {10, 3},    {199, 12},
        {200, 13},   {999, 24},   {1000, 25},   {1099, 25},   {1100, 26}, {4599, 48}, {4600, 50},
        {4699, 50},  {4700, 51},  {8199, 60},   {8200, 64},   {8399, 64}, {8400, 65}, {16400, 73},
        {22399, 73}, {22400, 74}, {76399, 100}, {76400, 101},
    };
    MyInfo info;
    for (auto [exp, level] : cases) {
        info.Info.iExp = exp;
        info.CheckLevel();
        EXPECT_EQ(info.GetLevel(), level) << exp << " experience";
    }
}

TEST(Grade, SetExpLevelsUpOnlyWhenTheThresholdIsReached) {
    MyInfo info;
    EXPECT_FALSE(info.SetExp(4));
    EXPECT_EQ(info.GetLevel(), 1);
    EXPECT_TRUE(info.SetExp(1));
    EXPECT_EQ(info.GetLevel(), 2);
    EXPECT_EQ(info.Info.iExp, 5);

    EXPECT_TRUE(info.SetExp(195));  // 200: several levels at once
    EXPECT_EQ(info.GetLevel(), 13);

    info.Info.iExp = 4500;
    info.Info.iLevel = 48;
    EXPECT_TRUE(info.SetExp(100));  // 4600: 49 is skipped
    EXPECT_EQ(info.GetLevel(), 50);

    info.Info.iExp = 8000;
    info.Info.iLevel = 60;
    EXPECT_TRUE(info.SetExp(200));  // 8200: 61..63 are skipped
    EXPECT_EQ(info.GetLevel(), 64);

    // 8200 - 500 leaves 7700, below the threshold of level 64, so SetExp returns before it touches
    // the level.
    EXPECT_FALSE(info.SetExp(-500));
    EXPECT_EQ(info.GetLevel(), 64) << "losing experience never lowers the level";
}

TEST(Grade, AbsurdExperienceEndsAtOnce) {
    MyInfo info;
    info.Info.iExp = int64_t{1} << 40;
    info.CheckLevel();
    // The same formula gives 101 at 76400, as in the table above: (76400 + 123600) / 2000 + 1.
    EXPECT_EQ(info.GetLevel(), ((int64_t{1} << 40) + 123600) / 2000 + 1);
    // Together these two bounds define a level: the experience has reached the threshold of the
    // level before and not yet its own.
    EXPECT_LT(info.Info.iExp, Grade::GetGrade(info.GetLevel()));
    EXPECT_GE(info.Info.iExp, Grade::GetGrade(info.GetLevel() - 1));
    // The formula would give a level far beyond an int here, so the result has to stop at
    // INT32_MAX.
    info.Info.iExp = INT64_MAX;
    info.CheckLevel();
    EXPECT_EQ(info.GetLevel(), INT32_MAX);
}
