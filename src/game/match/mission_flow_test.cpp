// A mission on the real controller: what a stroke's verdict leads to with the tries left, the 3 s
// pause, restarts cancelling it, and "again" during a try. Strokes are their contact logs; the
// controller's recorder stands in for the result screen.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/resources.h"
#include "game/match/match_test_fixture.h"
#include "game/match/mission_info.h"

namespace {

class MissionFlowTest : public MatchFixture {
protected:
    void SetUp() override {
        MissionInfo::current = std::make_unique<MissionInfo>();
        Open(MenuMode::Mission, GameMode::ThreeBall, GameType::Mission);
        app.RunSeconds(3.2f);  // the first try starts 3 s after the table is set
        ASSERT_EQ(gm->m_iTurnsStarted, 1);
        ASSERT_TRUE(gm->IsEnableCue());
        rec->Clear();
    }
    void TearDown() override {
        MatchFixture::TearDown();
        MissionInfo::current.reset();
    }
    MissionInfo& Info() { return *MissionInfo::current; }
    void Stroke(const std::string& log) {
        gm->OnShoot(5);
        ContactLog::Feed(*gm, ContactLog::Parse(log, 0, false));
    }
    bool NextTryReady() const { return gm->IsEnableCue() && rec->Asked("SetInputReady 1") > 0; }
};

TEST_F(MissionFlowTest, AFailedOrUndecidedStrokeGivesAnotherTryOrTheFailureScreen) {
    struct Case {
        const char* log;  // "2,10,1": both balls, one cushion (failed); "2": the second never reached
        int tries;        // before the stroke
        bool failureScreen;
        float decidedAfter;  // seconds after the stroke
    } cases[] = {
        {"2,10,1", 3, false, 3}, {"2,10,1", 2, false, 3}, {"2,10,1", 1, true, 3},
        {"2", 2, false, 0.2f},   {"2", 1, true, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.log << " with " << c.tries << " tries");
        gm->OnClickMissionRestart();
        Info().mission[0].iEnergy = c.tries;
        app.RunFrames(2);
        rec->Clear();
        Stroke(c.log);
        EXPECT_EQ(Info().GetEnergy(0), c.tries - 1) << "the stroke spends a try";
        if (c.decidedAfter > 1) {
            EXPECT_EQ(gm->m_iSuccessMission, 0);
            app.RunSeconds(2.8f);
            EXPECT_TRUE(rec->missionResults.empty()) << "the verdict waits 3 s";
            EXPECT_FALSE(NextTryReady());
        }
        app.RunSeconds(c.decidedAfter > 1 ? 0.4f : c.decidedAfter);
        if (c.failureScreen) {
            EXPECT_EQ(rec->missionResults, (std::vector<MatchRecorder::MissionResultCall>{{1, 0, false}}));
            EXPECT_FALSE(gm->IsEnableCue());
        } else {
            EXPECT_TRUE(rec->missionResults.empty());
            EXPECT_TRUE(NextTryReady());
            EXPECT_TRUE(gm->bReplay);
        }
        // The "try again" banner only when a try is left after a decided failure.
        const bool banner = !c.failureScreen && c.decidedAfter > 1;
        EXPECT_EQ(rec->banners.size(), banner ? 1u : 0u);
    }
}

TEST_F(MissionFlowTest, AClearShowsTheRewardOnlyTheFirstTime) {
    Stroke("2,10,10,10,1");
    EXPECT_EQ(gm->m_iSuccessMission, 1);
    EXPECT_EQ(Info().GetStat(0), MissionStat::Completed) << "cleared as the verdict falls";
    EXPECT_EQ(Info().GetStat(1), MissionStat::Active);
    app.RunSeconds(3.3f);
    ASSERT_EQ(rec->missionResults, (std::vector<MatchRecorder::MissionResultCall>{{0, 0, true}}));

    gm->OnClickMissionRestart();
    EXPECT_FALSE(rec->missionResultOpen);
    EXPECT_EQ(Info().GetEnergy(0), 3);
    app.RunFrames(2);
    Stroke("2,10,10,10,1");
    app.RunSeconds(3.3f);
    EXPECT_EQ(rec->missionResults.back(), (MatchRecorder::MissionResultCall{0, 0, false}))
        << "replay: no reward";
    EXPECT_EQ(Info().GetStat(1), MissionStat::Active);
}

TEST_F(MissionFlowTest, ARestartCancelsTheRunningVerdict) {
    Info().mission[0].iEnergy = 1;
    Stroke("2,10,1");
    app.RunSeconds(1);
    ASSERT_TRUE(gm->MissionResultRunning());
    gm->OnClickMissionRestart();
    EXPECT_FALSE(gm->MissionResultRunning());
    app.RunSeconds(3);
    EXPECT_TRUE(rec->missionResults.empty());
    EXPECT_EQ(Info().GetEnergy(0), 3);
    EXPECT_TRUE(gm->IsEnableCue());
    EXPECT_GE(rec->Asked("ResetStrokeSettings"), 1);

    // The same without the refill keeps the tries as they are.
    Info().mission[0].iEnergy = 2;
    gm->MissionNextWithoutResetEnergy();
    EXPECT_EQ(Info().GetEnergy(0), 2);
}

TEST_F(MissionFlowTest, AgainDuringAnUndecidedStrokeRetriesOrEndsWhenNoTryIsLeft) {
    EXPECT_TRUE(gm->MissionAgainShot()) << "a mission's again button, before any stroke: nothing to do";
    EXPECT_EQ(rec->Asked("ResetStrokeSettings"), 0);
    for (int tries : {2, 1}) {
        SCOPED_TRACE(tries);
        gm->OnClickMissionRestart();
        Info().mission[0].iEnergy = tries;
        rec->Clear();
        gm->OnShoot(5);  // the balls still roll: no verdict yet
        ASSERT_TRUE(gm->bRunningBall);
        EXPECT_TRUE(gm->MissionAgainShot());
        EXPECT_EQ(rec->Asked("ResetStrokeSettings"), 1);
        if (tries > 1) {
            EXPECT_TRUE(gm->IsEnableCue());
            EXPECT_TRUE(rec->missionResults.empty());
        } else {
            EXPECT_EQ(gm->m_iSuccessMission, 0);
            EXPECT_EQ(rec->missionResults, (std::vector<MatchRecorder::MissionResultCall>{{1, 0, false}}));
        }
        app.RunSeconds(0.5f);
    }
    global::gameMode.iMenu = MenuMode::Practice;
    EXPECT_FALSE(gm->MissionAgainShot()) << "outside missions the again button is not ours";
}

// A stage whose layout file is missing or damaged: an empty table that says so, no try to spend.
class BrokenStageTest : public MatchFixture {};

TEST_F(BrokenStageTest, LeavesTheTableEmptyWithANoticeAndTheProgressAsItWas) {
    const std::filesystem::path root = engine::Resources::Root();
    const std::filesystem::path assets =
        std::filesystem::temp_directory_path() / ("broken_stage_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(assets / "data");
    engine::Resources::SetRoot(assets);
    for (const char* text : {"", "{\"ball1\": {\"x\": 40, \"z\": 0}}"}) {  // absent, then off the table
        SCOPED_TRACE(text);
        if (*text) std::ofstream(assets / "data" / "mission_stage_1") << text;
        MissionInfo::current = std::make_unique<MissionInfo>();
        MissionInfo::current->mission[0].iEnergy = 2;
        Open(MenuMode::Mission, GameMode::ThreeBall, GameType::Mission);
        app.RunSeconds(4);
        EXPECT_FALSE(gm->m_strStageError.empty());
        EXPECT_EQ(rec->messages.size(), 1u) << "the notice";
        EXPECT_EQ(gm->m_iTurnsStarted, 0) << "no try starts";
        EXPECT_FALSE(gm->IsEnableCue());
        EXPECT_EQ(MissionInfo::current->GetEnergy(0), 2);
        EXPECT_EQ(MissionInfo::current->GetStat(0), MissionStat::Active);
    }
    engine::Resources::SetRoot(root);
    std::filesystem::remove_all(assets);
    MissionInfo::current.reset();
}

}  // namespace
