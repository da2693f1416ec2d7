// The matchmaking filter and the region choice: the version string of every rule row and room, the
// stored region index (none stored, auto, out of range, the last one offered), and the count reported
// to the game server.
#include "game/online/launcher_dangu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/prefs.h"
#include "engine/core/test_support.h"
#include "engine/net/network_view.h"
#include "game/core/global.h"

namespace {

// Each test starts with no stored preferences and with fresh globals, so a region saved by one
// test cannot decide the result of another.
class Launcher : public engine::EngineTest {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart. Tests of one process
        // share the path, so the file is removed before it is used.
        prefs = std::filesystem::temp_directory_path() /
                ("launcher_test_" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(prefs);
        engine::Prefs::SetPath(prefs);
        global::Reset();
    }
    void TearDown() override {
        // The base goes first and the file last, so a preference written during the teardown is
        // deleted as well.
        engine::EngineTest::TearDown();
        std::filesystem::remove(prefs);
    }
    LauncherDangu* Make() { return engine::GameObject::Create("Launcher")->AddComponent<LauncherDangu>(); }
    std::filesystem::path prefs;
};

TEST_F(Launcher, VersionStringNamesRuleSetGameTypeAndRoom) {
    struct Case {
        int mode, type, room;
        const char* version;
    };
    // The 1 after Multi is MultiVersion, so raising it means changing these strings too.
    const Case cases[] = {
        {GameMode::ThreeBall, GameType::FightMode, 0, "Mode-Multi-1-ThreeBall-FightMode-0"},
        {GameMode::ThreeBall, GameType::NormalMode, 2, "Mode-Multi-1-ThreeBall-NormalMode-2"},
        {GameMode::FourBall, GameType::FightMode, 4, "Mode-Multi-1-FourBall-FightMode-4"},
        {GameMode::FourBall, GameType::NormalMode, 3, "Mode-Multi-1-FourBall-NormalMode-3"},
    };
    for (const Case& c : cases) {
        global::gameMode.iMode = c.mode;
        global::gameMode.iType = c.type;
        global::gameMode.iRoom = c.room;
        EXPECT_EQ(LauncherDangu::VersionString(), c.version);
    }
}

TEST_F(Launcher, StoredRegionPicksTheFixedRegionOrNone) {
    struct Case {
        int stored;
        const char* region;
    };
    // 0 is "auto" and 13 is "cn": both are places in m_server, but outside the 1 to 12 that name a
    // fixed region.
    const Case cases[] = {{0, ""}, {13, ""}, {-7, ""}, {99, ""}, {1, "eu"}, {6, "jp"}, {12, "kr"}};
    for (const Case& c : cases) {
        EXPECT_EQ(LauncherDangu::RegionOf(c.stored), c.region) << c.stored;
        engine::Prefs::SetInt(LauncherDangu::kRegionPref, c.stored);
        LauncherDangu* l = Make();
        EXPECT_EQ(l->FixedRegion(), c.region) << c.stored;
        // The launcher is a Single, so the scene is reset before the next pass stores its index
        // and makes another.
        engine::SceneManager::Reset();
    }
}

TEST_F(Launcher, NoStoredRegionWritesAutoAndUsesIt) {
    // -1 is only the fallback given here, so getting it back proves that nothing is stored yet.
    ASSERT_EQ(engine::Prefs::GetInt(LauncherDangu::kRegionPref, -1), -1);
    EXPECT_EQ(Make()->FixedRegion(), "");
    EXPECT_EQ(engine::Prefs::GetInt(LauncherDangu::kRegionPref, -1), 0);
}

TEST_F(Launcher, ReportedPlayerCountIsAtLeastOne) {
    EXPECT_EQ(LauncherDangu::ReportedCount(0), 1);
    EXPECT_EQ(LauncherDangu::ReportedCount(1), 1);
    EXPECT_EQ(LauncherDangu::ReportedCount(2), 2);
    EXPECT_EQ(LauncherDangu::ReportedCount(37), 37);
}

// Outside an online game the launcher never connects.
TEST_F(Launcher, PracticeGamesStayOffline) {
    global::gameMode.iMenu = MenuMode::Practice;
    Make();
    // At 1/60 s a frame this is 3 seconds, which gives a delayed connection attempt time to show.
    app.RunFrames(180);
    EXPECT_EQ(engine::net::Network::Client().State(), engine::net::ClientState::Disconnected);
}

}  // namespace
