// A mission's money on a running billiards-server: the first clear of a stage, played through the real
// match controller, opens the next stage on the server and pays the stage's reward; a replay of the
// cleared stage pays nothing. The balance and the progress are read back from the server.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "game/match/contact_log.h"
#include "game/match/game_manager.h"
#include "running_server_test.h"

namespace {

class MissionRewards : public RunningServerTest {
protected:
    MissionRewards() : RunningServerTest("mission_rewards") {}

    void SetUp() override {
        RunningServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        NewGuest();
    }
    // The stage's table with the match controller; the server client lives on across the scene change.
    GameManager* OpenStage(int stage) {
        global::gameMode.iMenu = MenuMode::Mission;
        global::gameMode.iMode = GameMode::ThreeBall;
        global::gameMode.iType = GameType::Mission;
        global::iMissionPlay = stage;
        engine::SceneManager::Register(
            "Game", [](engine::Scene& s) { s.CreateObject("GameManager")->AddComponent<GameManager>(); });
        engine::SceneManager::LoadScene("Game");
        app.RunSeconds(3.2f);
        return GameManager::Instance;
    }
    void Clear(GameManager& gm) {
        gm.OnShoot(5);
        ContactLog::Feed(gm, ContactLog::Parse("2,10,10,10,1", 0, false));
        app.RunSeconds(3.3f);
        Settle();
    }
    int64_t ServerChips() {
        EXPECT_EQ(Call([&](auto cb) { mgr->GetAllData(cb); }), 1);
        return MyInfo::current->Info.iChip;
    }
};

TEST_F(MissionRewards, TheFirstClearPaysAndOpensTheNextStageAReplayPaysNothing) {
    const int64_t start = ServerChips();
    GameManager* gm = OpenStage(0);
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->m_strStageError.empty()) << gm->m_strStageError;
    Clear(*gm);
    ASSERT_EQ(gm->m_iSuccessMission, 1);
    EXPECT_EQ(gm->Recorder().missionResults.back().reward, true);
    EXPECT_EQ(ServerChips(), start + 1000);
    EXPECT_EQ(MissionInfo::current->m_iStage, 1) << "the server holds stage 2 as open";
    EXPECT_EQ(MissionInfo::current->GetStat(0), MissionStat::Completed);
    EXPECT_EQ(MissionInfo::current->GetEnergy(1), MissionInfo::kFullEnergy);

    gm = OpenStage(0);
    Clear(*gm);
    EXPECT_EQ(gm->Recorder().missionResults.back().reward, false);
    EXPECT_EQ(ServerChips(), start + 1000) << "a cleared stage pays once";
    EXPECT_EQ(MissionInfo::current->m_iStage, 1);
}

}  // namespace
