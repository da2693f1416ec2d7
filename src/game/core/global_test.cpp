/*
 * Checks the start values, the room and skill tables, score keeping, text lookup and the advert
 * counter of the shared game state. That state is static and outlives a single test, so the
 * fixture resets it before and after, and gives the preferences a fresh directory. Expected table
 * values are written out here instead of being read from the catalogue, so an unintended edit
 * there fails.
 */
#include "game/core/global.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/prefs.h"

using engine::Prefs;

namespace {
class GlobalTest : public ::testing::Test {
protected:
    void SetUp() override {
        global::Reset();
        // The process id and the test name keep test processes running at the same time out of
        // each other's directories.
        m_dir = std::filesystem::temp_directory_path() /
                ("global-test-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a directory left by an earlier run may carry the same name.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        // The path is set before a test body runs, so the advert counter is read from and written
        // to the temporary file.
        Prefs::SetPath(m_dir / "prefs.json");
    }
    void TearDown() override {
        // Also drops a lookup function that a test installed, so it cannot reach later tests.
        global::Reset();
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
};
}  // namespace

TEST_F(GlobalTest, StartsWithNoMenuChosenAndTheFixedValues) {
    EXPECT_EQ(global::gameMode.iMenu, MenuMode::None);
    EXPECT_EQ(global::gameMode.iMenu, -1) << "0 would mean online play";
    EXPECT_EQ(global::gameMode.iMode, GameMode::ThreeBall);
    EXPECT_EQ(global::gameMode.iType, GameType::FightMode);
    EXPECT_FALSE(global::gameMode.bWaitingPractice);
    EXPECT_EQ(global::AppVersion, "1.0.5");
    EXPECT_EQ(global::MultiVersion, 1);
    EXPECT_EQ(global::iMaxMission, 140);
    EXPECT_FLOAT_EQ(global::fMissioinScrollWidth, 74290);
    EXPECT_EQ(global::iInning, 0);
    EXPECT_FALSE(global::bTimeOut);
    EXPECT_EQ(GameType::Mission, 4);
    EXPECT_EQ(MenuMode::Practice, 2);
}

TEST_F(GlobalTest, RoomTableByOnlineRowAndRoomColumn) {
    struct Case {
        int row, col, limit, chip, reward, level;
    };
    // Every room: a slip in any one cell changes a stake, a prize or a level gate.
    const Case cases[] = {
        {0, 0, 5, 1000, 2000, 0},      {0, 1, 10, 5000, 10000, 10},    {0, 2, 15, 10000, 20000, 20},
        {0, 3, 20, 50000, 100000, 30}, {0, 4, 20, 100000, 200000, 50}, {1, 0, 5, 1000, 2000, 0},
        {1, 1, 10, 3000, 6000, 5},     {1, 2, 15, 8000, 16000, 15},    {1, 3, 20, 35000, 70000, 25},
        {1, 4, 20, 70000, 140000, 40}, {2, 0, 5, 1000, 2000, 0},       {2, 1, 10, 4000, 8000, 10},
        {2, 2, 15, 8000, 16000, 20},   {2, 3, 20, 40000, 80000, 30},   {2, 4, 20, 80000, 160000, 45},
        {3, 0, 5, 1000, 2000, 0},      {3, 1, 10, 2000, 4000, 5},      {3, 2, 15, 5000, 10000, 15},
        {3, 3, 20, 20000, 40000, 25},  {3, 4, 20, 50000, 100000, 35},
    };
    for (const Case& c : cases) {
        const RoomData& r = global::roomdata[c.row][c.col];
        EXPECT_EQ(r.iGameMode, c.row);
        EXPECT_EQ(r.iIndex, c.col);
        EXPECT_EQ(r.iLimitScore, c.limit) << c.row << "," << c.col;
        EXPECT_EQ(r.iChip, c.chip) << c.row << "," << c.col;
        EXPECT_EQ(r.iReward, c.reward) << c.row << "," << c.col;
        EXPECT_EQ(r.iLevel, c.level) << c.row << "," << c.col;
        // The name depends on the column alone, so rooms in different rows share a key.
        EXPECT_EQ(r.strName, "ROOM_" + std::to_string(c.col + 1));
    }
    for (int row = 0; row < 4; ++row) EXPECT_EQ(global::roomdata[row][0].iChip, 1000) << "every first room";
}

TEST_F(GlobalTest, ScoreBookkeepingOfATurn) {
    EXPECT_TRUE(global::SetScore(0, 1)) << "the first point is a new best run";
    EXPECT_EQ(global::score[0].iScore, 1);
    EXPECT_EQ(global::score[0].iDoubleScoreCount, 0);
    EXPECT_EQ(global::score[0].iHighScore, 1);

    EXPECT_TRUE(global::SetScore(0, 2));
    EXPECT_EQ(global::score[0].iDoubleScoreCount, 1) << "a 2-point score is a bank shot";
    EXPECT_EQ(global::score[0].iScore, 3);
    // GetScore reports the run. It equals the total here because the turn has not passed yet.
    EXPECT_EQ(global::GetScore(0), 3);
    EXPECT_EQ(global::score[0].iHighScore, 3);
    EXPECT_EQ(global::score[1].iScore, 0) << "the other seat is untouched";

    // The turn passes: the run restarts; an equal run is not a new best.
    global::score[0].iGetScore = 0;
    // The total stays at 3 when the run is cleared. The run then goes 1, 3, 4 against a best of 3,
    // so only the last step sets a new one.
    global::SetScore(0, 1);
    EXPECT_FALSE(global::SetScore(0, 2));
    EXPECT_EQ(global::score[0].iHighScore, 3);
    EXPECT_TRUE(global::SetScore(0, 1));
    EXPECT_EQ(global::score[0].iHighScore, 4);
    // The best already equals the run, so a repeated call reports nothing new.
    EXPECT_FALSE(global::SetHighScore(0));

    global::SetMissBall(1);
    global::SetMissBall(1);
    EXPECT_EQ(global::score[1].iFail, 2);

    // Set beforehand so that the false after ClearMatch shows the flag was really cleared.
    global::bTimeOut = true;
    global::ClearMatch();
    EXPECT_EQ(global::score[0].iScore, 0);
    EXPECT_EQ(global::score[0].iHighScore, 0);
    EXPECT_EQ(global::score[1].iFail, 0);
    // A match begins at inning 1, unlike the 0 that Reset leaves before any match.
    EXPECT_EQ(global::iInning, 1);
    EXPECT_FALSE(global::bTimeOut);
}

TEST_F(GlobalTest, UnknownSeatsChangeNothing) {
    // The seats tried here lie above and below the valid 0 and 1, and go through all four scoring
    // functions.
    EXPECT_FALSE(global::SetScore(2, 1));
    EXPECT_FALSE(global::SetHighScore(-1));
    EXPECT_EQ(global::GetScore(5), 0);
    global::SetMissBall(2);
    // Both records are scanned, so a bad seat redirected to a valid one would be noticed.
    for (const Score& s : global::score) {
        EXPECT_EQ(s.iScore, 0);
        EXPECT_EQ(s.iFail, 0);
    }
}

TEST_F(GlobalTest, TextLookupGoesThroughTheInstalledServiceOnly) {
    EXPECT_EQ(global::GetValue("MISS"), "MISS");
    // The two tables start with their own spellings, a capital X from the catalogue and a small x
    // from Reset. SetSkillName makes them agree.
    EXPECT_EQ(global::skillItems[2].strName, "데미지 X2");
    EXPECT_EQ(global::skillDec[2].strName, "데미지 x2");
    global::SetSkillName();
    EXPECT_EQ(global::skillDec[0].strName, "SKILL_1");
    EXPECT_EQ(global::skillDec[3].strDec, "SKILL_4_DEC");
    EXPECT_EQ(global::skillItems[3].strName, "SKILL_4");

    // The brackets mark text that came through the lookup, which a plain key could not show.
    global::valueLookup = [](const std::string& key) { return "<" + key + ">"; };
    EXPECT_EQ(global::GetValue("MISS"), "<MISS>");
    // Installing a lookup does not rename anything by itself; the tables change when SetSkillName
    // runs again.
    global::SetSkillName();
    EXPECT_EQ(global::skillDec[1].strName, "<SKILL_2>");
    EXPECT_EQ(global::skillDec[1].strDec, "<SKILL_2_DEC>");
    EXPECT_EQ(global::skillItems[1].strName, "<SKILL_2>");
    EXPECT_EQ(global::skillItems[1].iPrice, 100000) << "only names change";
    EXPECT_EQ(global::skillItems[1].iLevel, 10);
}

TEST_F(GlobalTest, SkillTableAtStart) {
    const std::pair<int, int> priceLevel[] = {{1000, 1}, {100000, 10}, {1000000, 30}, {3000000, 50}};
    for (int i = 0; i < 4; ++i) {
        const SkillItemInfo& s = global::skillItems[i];
        EXPECT_EQ(s.iIndex, i);
        EXPECT_EQ(s.iPrice, priceLevel[i].first);
        EXPECT_EQ(s.iLevel, priceLevel[i].second);
        EXPECT_EQ(s.iType, 0);
        EXPECT_FALSE(s.bPurchase);
        EXPECT_TRUE(s.bLock);
    }
}

TEST_F(GlobalTest, AdvertCounterMirrorsThePreference) {
    EXPECT_EQ(global::AdsGetCount(), 0);
    EXPECT_EQ(global::AdsCountAdd(), 1);
    EXPECT_EQ(global::AdsCountAdd(), 2);
    EXPECT_EQ(global::AdsCountAdd(), 3);
    EXPECT_EQ(Prefs::GetInt("AdsCount"), 3);

    Prefs::SetPath(m_dir / "prefs.json");  // the next run
    // Reset zeroes the count in memory but leaves the preference alone, so the count reads 0 until
    // AdsGetCount loads the stored 3.
    global::Reset();
    EXPECT_EQ(global::iAdCount, 0);
    EXPECT_EQ(global::AdsGetCount(), 3);
    EXPECT_EQ(global::iAdCount, 3);

    global::AdsCountReset();
    EXPECT_EQ(global::iAdCount, 0);
    // The default of -1 tells a stored 0 from a missing entry, which would also read as 0 with a
    // default of 0.
    EXPECT_EQ(Prefs::GetInt("AdsCount", -1), 0);
}

TEST_F(GlobalTest, ResetRestoresTheStartState) {
    // Four kinds of state are disturbed: the menu choice, a table cell, a score record and the
    // lookup slot. Their checks after Reset show that each one is rebuilt.
    global::gameMode.iMenu = MenuMode::Mission;
    global::roomdata[1][2].iChip = 1;
    global::SetScore(1, 2);
    global::valueLookup = [](const std::string&) { return std::string("x"); };
    global::Reset();
    EXPECT_EQ(global::gameMode.iMenu, -1);
    EXPECT_EQ(global::roomdata[1][2].iChip, 8000);
    EXPECT_EQ(global::score[1].iScore, 0);
    EXPECT_EQ(global::GetValue("KEY"), "KEY");
}
