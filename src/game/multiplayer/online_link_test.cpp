// The online match on the real headless Game scene, without a network: the watcher's side of a shot
// (replayed contacts, the line-up, the end of the shot) and the link's hold on the real balls.
#include "game/multiplayer/online_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/core/prefs.h"
#include "engine/core/test_support.h"
#include "engine/net/net_client.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_data_info.h"
#include "game/scenes/match_screen.h"

namespace {

class OnlineTable : public engine::EngineTest {
protected:
    // An online four-ball match seen from seat 1, seat 0 to play: this device watches.
    void SetUp() override {
        global::Reset();
        CueDataInfo::Reset();
        m_dir = std::filesystem::temp_directory_path() / ("online-link-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        engine::Prefs::SetPath(m_dir / "prefs.json");
        global::gameMode.iMenu = MenuMode::Multi;
        global::gameMode.iMode = GameMode::FourBall;
        global::gameMode.iType = GameType::FightMode;
        global::iMyIndex = 1;
        RegisterMatchScene({.visuals = false});
        engine::SceneManager::LoadScene("Game");
        app.RunFrames(2);
        gm = GameManager::Instance;
        ASSERT_NE(gm, nullptr);
        gm->SettingGame();
        ASSERT_TRUE(app.RunUntil([&] { return gm->m_iTurnsStarted > 0; }, 600));
        ASSERT_EQ(gm->m_iTurnIndex, 0);
    }
    void TearDown() override {
        EngineTest::TearDown();
        global::Reset();
        std::filesystem::remove_all(m_dir);
    }
    BallCollision* Ball(int i) { return static_cast<BallCollision*>(gm->balls[static_cast<size_t>(i)]); }

    std::filesystem::path m_dir;
    GameManager* gm = nullptr;
    engine::net::NetClient client;  // never connected: nothing is sent; outlives the scene's link
};

TEST_F(OnlineTable, ReplayedContactsReachTheRefereeOnlyForBallsInPlay) {
    gm->OnShoot(5);  // action 1 replayed
    struct Case {
        const char* what;
        bool ball;
        int a, b;  // balls, or ball and cushion kind
        size_t logged;
    };
    const Case cases[] = {
        {"cue ball meets ball 3", true, 0, 3, 1},       {"a ball meets itself", true, 2, 2, 0},
        {"a ball beyond the table", true, 0, 7, 0},     {"a negative ball", true, -1, 2, 0},
        {"cue ball on a long cushion", false, 0, 1, 1}, {"no such cushion kind", false, 0, 5, 0},
        {"an object ball's cushion", false, 2, 2, 0},   {"object balls kiss", true, 2, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = gm->m_contactLog.size();
        if (c.ball)
            gm->MultiHitBall(c.a, c.b, {1, 0.75f, 1});
        else
            gm->MultiHitCushion(c.a, c.b, {1, 0.75f, 1});
        EXPECT_EQ(gm->m_contactLog.size() - before, c.logged);
    }
    EXPECT_EQ(gm->iHitBallTotal, 1);  // the kiss, counted by the referee but not logged
    EXPECT_TRUE(Ball(3)->bHit);
}

TEST_F(OnlineTable, AShotEndsOnceHoweverManyAnswersArrive) {
    gm->MultiTurnEnd(true);  // no stroke made: nothing to end
    app.RunSeconds(2);
    EXPECT_EQ(gm->m_iMultiTurnEnds, 0);

    gm->OnShoot(5);
    gm->MultiTurnEnd(true);
    gm->MultiTurnEnd(true);  // a stray second answer
    const int turns = gm->m_iTurnsStarted;
    ASSERT_TRUE(app.RunUntil([&] { return gm->m_iTurnsStarted > turns; }, 600));
    app.RunSeconds(2);
    EXPECT_EQ(gm->m_iMultiTurnEnds, 1);
    EXPECT_EQ(gm->m_iTurnsStarted, turns + 1);
    EXPECT_EQ(gm->m_iTurnIndex, 1);  // passed once, to this seat
}

TEST_F(OnlineTable, LineUpFromTheOtherSeatIsPlacedOnlyWhenEveryOffsetIsValid) {
    gm->MuliBallInitPos(1, -1, 0);
    const float y = GameManager::kBallY;
    const engine::Vector3 want[3] = {{-5, y, 1.25f}, {0, y, -1.25f}, {5, y, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((Ball(i)->Position() - want[i]).Magnitude(), 0, 1e-5f) << i;
        EXPECT_TRUE(Ball(i)->gameObject().activeSelf());
    }
    gm->MuliBallInitPos(2, 0, 0);
    EXPECT_NEAR((Ball(0)->Position() - want[0]).Magnitude(), 0, 1e-5f);
}

TEST_F(OnlineTable, LinkMovesTheRealBallsAndLeavesOutWhatIsNotANumber) {
    OnlineLink* link = OnlineLink::Attach(*gm, client, 1, {1, 2});
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(&gm->Link(), static_cast<MatchLink*>(link));
    EXPECT_EQ(OnlineLink::Attach(*gm, client, 2, {1, 2}), nullptr);
    EXPECT_FALSE(link->IsMine());         // not in a room: this device cannot aim
    EXPECT_TRUE(link->OwnsMatchClock());  // nor is there a clock to follow

    BallState s;
    s.pos = {2, GameManager::kBallY, -1};
    s.rotation = engine::Quaternion::Euler(0, 90, 0);
    s.velocity = {3, 0, 1};
    link->WriteBall(2, s);
    BallState back = link->ReadBall(2);
    EXPECT_NEAR((back.pos - s.pos).Magnitude(), 0, 1e-6f);
    EXPECT_NEAR((back.velocity - s.velocity).Magnitude(), 0, 1e-6f);
    EXPECT_NEAR(engine::Quaternion::Angle(back.rotation, s.rotation), 0, 0.01f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    BallState bad = s;
    bad.pos = {nan, 0, 0};
    link->WriteBall(2, bad);
    bad = s;
    bad.pos = {4, GameManager::kBallY, 2};
    bad.rotation = {0, 0, 0, 0};
    link->WriteBall(2, bad);  // the place is taken, the zero rotation is not
    back = link->ReadBall(2);
    EXPECT_NEAR((back.pos - bad.pos).Magnitude(), 0, 1e-6f);
    EXPECT_NEAR(engine::Quaternion::Angle(back.rotation, s.rotation), 0, 0.01f);
    link->WriteBall(9, s);  // no such ball

    CueState cue = link->ReadCue();
    cue.pos = {nan, nan, nan};
    link->WriteCue(cue);
    EXPECT_TRUE(std::isfinite(link->ReadCue().pos.x));

    // The end of a replayed shot leaves the balls at rest where the record put them.
    gm->OnShoot(5);
    link->MultiTurnEnd(false);
    EXPECT_NEAR(link->ReadBall(2).velocity.Magnitude(), 0, 1e-6f);
    EXPECT_EQ(gm->m_iMultiTurnEnds, 1);
}

TEST_F(OnlineTable, TheShootersSkillIsArmedOnTheWatcherAndNeverSentBack) {
    OnlineLink* link = OnlineLink::Attach(*gm, client, 1, {1, 2});
    ASSERT_NE(link, nullptr);
    link->OnClickSkill(1);  // the replayed action 10 of seat 0's stroke
    EXPECT_TRUE(gm->m_bSkill);
    EXPECT_EQ(gm->m_iSKillIndex, 1);
    EXPECT_EQ(link->RecordsSent(), 0) << "the watcher does not record the shooter's choice";
}

}  // namespace
