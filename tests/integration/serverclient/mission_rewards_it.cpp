// A mission's money on a running billiards-server: the first clear of a stage, played through the real
// match controller, opens the next stage on the server and pays the stage's reward; a replay of the
// cleared stage pays nothing. The balance and the progress are read back from the server.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "game/match/contact_log.h"
#include "game/match/game_manager.h"
#include "game/server/server_mgr_test_support.h"
#include "game_server_process.h"

namespace {

class MissionRewards : public ServerMgrTestBase {
protected:
    static void SetUpTestSuite() {
        if (GameServerProcess::Program().empty()) return;
        s_server = new GameServerProcess();
        if (!s_server->Start()) {
            delete s_server;
            s_server = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override {
        if (GameServerProcess::Program().empty()) GTEST_SKIP() << "billiards-server is not built";
        ASSERT_NE(s_server, nullptr) << "billiards-server did not start";
        CountryPlugin::source = [] { return std::string("kr"); };
        settleFrames = 20000;
        StartServerMgr(s_server->Url(), "mission_rewards");
        mgr->m_login = {};
        mgr->m_login.bGuest = true;
        ASSERT_EQ(Call([&](auto cb) { mgr->SignUp(cb); }), 100);
        ASSERT_EQ(Call([&](auto cb) { mgr->GetAllData(cb); }), 1);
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

    static inline GameServerProcess* s_server = nullptr;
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
