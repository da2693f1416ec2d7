/*
 * Checks the progress table on its own, with the fixture itself registered as the server. Reports
 * land in saves and chips in paid, so a test can tell a local change from a reported one. A save
 * is answered only when a test calls its stored done, which makes the wait between clearing a
 * stage and being paid visible.
 */
#include "game/match/mission_info.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/core/global.h"

namespace {
// Stands in for the server client: records each call and answers the save when told to.
class MissionInfoTest : public ::testing::Test, public MissionServer {
protected:
    // done is kept rather than called, so the test chooses when the reply arrives. For a spent try
    // it is empty, as ReduceEnergy passes nullptr; only a save made by Success has one to call.
    struct Save {
        int stage, energy;
        std::function<void(int)> done;
    };
    void SetUp() override {
        // SetupMission writes to the globals and Success reads iMaxMission from them, so each test
        // starts and ends with them reset.
        global::Reset();
        MissionInfo::server = this;
    }
    void TearDown() override {
        // The pointer is static and outlives the fixture, so it must be cleared before this object
        // goes.
        MissionInfo::server = nullptr;
        global::Reset();
    }
    void SaveMission(int stage, int energy, std::function<void(int)> done) override {
        saves.push_back({stage, energy, std::move(done)});
    }
    void AddChip(int chips) override { paid.push_back(chips); }
    MissionInfo info;
    std::vector<Save> saves;
    std::vector<int> paid;
};
}  // namespace

TEST_F(MissionInfoTest, FreshProgressOpensStageZeroOnly) {
    EXPECT_EQ(info.GetStat(0), MissionStat::Active);
    EXPECT_EQ(info.GetStat(1), MissionStat::Lock);
    EXPECT_EQ(info.GetStat(999), MissionStat::Lock);
    EXPECT_EQ(info.m_iStage, 0);
    for (int i : {0, 1, 500}) {
        EXPECT_EQ(info.GetEnergy(i), 3);
        EXPECT_EQ(info.mission[i].iIndex, i);
        EXPECT_EQ(info.mission[i].iChip, 1000);
    }
}

TEST_F(MissionInfoTest, SetupFromTheAccountData) {
    // Spoils an entry beyond the stage to be set up, to show that the setup rewrites it and not
    // only the stages up to 12.
    info.mission[30].iEnergy = 0;
    info.mission[3].iStat = MissionStat::Completed;
    info.SetupMission(12, 1);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(info.GetStat(i), MissionStat::Completed) << i;
    EXPECT_EQ(info.GetStat(12), MissionStat::Active);
    EXPECT_EQ(info.GetEnergy(12), 1);
    EXPECT_EQ(info.GetStat(13), MissionStat::Lock);
    EXPECT_EQ(info.GetEnergy(30), 3) << "every entry starts over";
    EXPECT_EQ(info.m_iStage, 12);
    EXPECT_EQ(global::iMissionPlay, 12);
    EXPECT_TRUE(saves.empty()) << "loading progress reports nothing";

    // The second setup goes backwards: stage 1, completed a moment ago, is locked again. Stage 0
    // is open but has no tries, so being active is not enough to be playable.
    info.SetupMission(0, 0);
    EXPECT_EQ(info.GetStat(0), MissionStat::Active);
    EXPECT_FALSE(info.IsAvailablePlay(0));
    EXPECT_EQ(info.GetStat(1), MissionStat::Lock);
}

// 5000 becomes the last stage, 999, and -4 becomes 0; the tries given go with the clamped stage.
TEST_F(MissionInfoTest, SetupWithAStageOutsideTheTableIsClamped) {
    info.SetupMission(5000, 2);
    EXPECT_EQ(info.m_iStage, MissionInfo::kStages - 1);
    EXPECT_EQ(info.GetStat(MissionInfo::kStages - 1), MissionStat::Active);
    info.SetupMission(-4, 2);
    EXPECT_EQ(info.m_iStage, 0);
    EXPECT_EQ(info.GetStat(0), MissionStat::Active);
    EXPECT_EQ(info.GetEnergy(0), 2);
}

TEST_F(MissionInfoTest, TriesAreSpentReportedForTheOpenStageAndRefilled) {
    info.SetupMission(4, 3);
    EXPECT_EQ(info.ReduceEnergy(4), 2);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].stage, 4);
    EXPECT_EQ(saves[0].energy, 2);
    EXPECT_EQ(info.ReduceEnergy(4), 1);
    EXPECT_TRUE(info.IsAvailablePlay(4));
    EXPECT_EQ(info.ReduceEnergy(4), 0);
    EXPECT_FALSE(info.IsAvailablePlay(4));
    // A spend at zero is still reported. The four calls for stage 4 leave 2, 1, 0 and 0, which
    // accounts for the four saves expected below, with none for stage 1.
    EXPECT_EQ(info.ReduceEnergy(4), 0) << "never below zero";
    EXPECT_EQ(saves.back().energy, 0);

    EXPECT_EQ(info.ReduceEnergy(1), 2) << "a cleared stage replayed";
    EXPECT_EQ(saves.size(), 4u) << "only the highest open stage is reported";

    info.ResetEnergy(4);
    EXPECT_EQ(info.GetEnergy(4), 3);
    EXPECT_EQ(saves.size(), 4u) << "a refill is local";
}

TEST_F(MissionInfoTest, ClearingAStageOpensTheNextAndPaysAfterTheSave) {
    EXPECT_TRUE(info.Success(0));
    EXPECT_EQ(info.GetStat(0), MissionStat::Completed);
    EXPECT_EQ(info.GetStat(1), MissionStat::Active);
    EXPECT_EQ(info.m_iStage, 1);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].stage, 1);
    EXPECT_EQ(saves[0].energy, 3);
    EXPECT_TRUE(paid.empty()) << "the chips wait for the save's reply";
    // Plays the server's reply; only this call runs the payment.
    saves[0].done(1);
    EXPECT_EQ(paid, std::vector<int>{1000});

    EXPECT_FALSE(info.Success(0)) << "a cleared stage pays nothing again";
    EXPECT_FALSE(info.Success(5)) << "nor a locked one";
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_EQ(info.GetStat(5), MissionStat::Lock);
}

TEST_F(MissionInfoTest, ClearingTheLastStageWorksWithoutAServer) {
    MissionInfo::server = nullptr;
    info.SetupMission(139, 1);
    EXPECT_TRUE(info.Success(139));
    EXPECT_EQ(info.GetStat(139), MissionStat::Completed);
    EXPECT_EQ(info.m_iStage, 140);
    EXPECT_TRUE(paid.empty());
}

// The pairs sit on both sides of each step. Index 8 is the ninth stage and pays 1000, index 9 is
// the tenth and pays 1100; index 139 is the 140th, so 1000 + 14 * 100 = 2400.
TEST_F(MissionInfoTest, RewardGrowsEveryTenStages) {
    const std::pair<int, int> cases[] = {{0, 1000},  {8, 1000},  {9, 1100},  {18, 1100},
                                         {19, 1200}, {28, 1200}, {29, 1300}, {139, 2400}};
    for (auto [stage, reward] : cases) EXPECT_EQ(MissionInfo::GetReward(stage), reward) << stage;
}

TEST_F(MissionInfoTest, UnknownStagesReadAsLockedAndChangeNothing) {
    // The two indices just outside the table, one at each end.
    for (int bad : {-1, MissionInfo::kStages}) {
        EXPECT_EQ(info.GetStat(bad), MissionStat::Lock);
        EXPECT_EQ(info.GetEnergy(bad), 0);
        EXPECT_FALSE(info.IsAvailablePlay(bad));
        EXPECT_EQ(info.ReduceEnergy(bad), 0);
        info.ResetEnergy(bad);
        EXPECT_FALSE(info.Success(bad));
    }
    EXPECT_TRUE(saves.empty());
}
