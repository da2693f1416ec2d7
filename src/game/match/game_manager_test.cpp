// The match controller on its own: world settings, clock, exit panel and the referee's contact log.
// The table set-up with real balls is tested with the game scene (src/game/scenes).
#include "game/match/game_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/prefs.h"
#include "engine/core/test_support.h"
#include "engine/input/input.h"
#include "engine/physics/physics_scene.h"
#include "engine/ui/text.h"
#include "game/core/global.h"

using namespace engine;

namespace {

// Runs the controller in a small scene with a clock, an exit panel and five effect objects but no
// balls. Global state is reset around each test, and gm and clock point into the scene that SetUp
// builds.
class GameManagerTest : public EngineTest {
protected:
    void SetUp() override {
        global::Reset();
        global::gameMode.iMenu = MenuMode::Practice;
        // The process id keeps test processes running side by side from sharing a preferences
        // directory.
        m_dir = std::filesystem::temp_directory_path() / ("gm-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        Prefs::SetPath(m_dir / "prefs.json");
        Input::Reset();
        // Moves Input on at every app frame, so injected keys are read in step with RunFrames.
        app.onInput += [] { Input::BeginFrame(); };
        // The builder has to be registered before LoadScene asks for the scene by name; gm stays
        // null until the builder has run.
        SceneManager::Register("Game", [this](Scene& s) {
            GameObject* go = s.CreateObject("GameManager");
            gm = go->AddComponent<GameManager>();
            gm->m_popupExit = s.CreateObject("Exit", &go->transform());
            gm->m_popupExit->SetActive(false);
            clock = s.CreateObject("Clock")->AddComponent<Text>();
            gm->m_txtGameTime = clock;
            for (int i = 0; i < 5; ++i) {
                gm->m_eff[i] = s.CreateObject("Eff", &go->transform());
                gm->m_eff[i]->SetActive(false);
            }
        });
        SceneManager::LoadScene("Game");
        app.RunFrames(2);  // built at the end of the first, started in the second
    }
    void TearDown() override {
        EngineTest::TearDown();
        global::Reset();
        // Removed last, so a preferences file written during the teardown above goes with the
        // directory.
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
    GameManager* gm = nullptr;
    Text* clock = nullptr;
};

TEST_F(GameManagerTest, ImposesTheTableWorldAndStepsItOncePerFixedStep) {
    const physics::WorldSettings& s = physics::PhysicsScene::Get().World().Settings();
    EXPECT_EQ(s.gravity.y, -200);
    EXPECT_FLOAT_EQ(s.bounceThreshold, 0.01f);
    EXPECT_FLOAT_EQ(s.sleepThreshold, 0.15f);
    EXPECT_FLOAT_EQ(s.defaultContactOffset, 0.00001f);
    EXPECT_EQ(s.solverIterations, 16);
    EXPECT_EQ(s.velocityIterations, 10);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.001f);
    EXPECT_EQ(app.targetFrameRate, 60);
    const int64_t before = gm->m_iPhysicsSteps;
    app.RunFrames(60);
    // Sixty frames at 60 per second make one second, and 1 s / 0.001 s gives 1000 steps; the
    // tolerance of 2 absorbs rounding in the frame times.
    EXPECT_NEAR(static_cast<double>(gm->m_iPhysicsSteps - before), 1000, 2);
}

TEST_F(GameManagerTest, ClockCountsWholeSecondsOnlyWhileTheMatchRuns) {
    ASSERT_FALSE(gm->m_bReady) << "practice starts at once";
    // The extra 0.05 s carries the run clearly past the second whole second, so the count does not
    // hang on rounding.
    app.RunSeconds(2.05f);
    EXPECT_EQ(gm->m_iTimeCount, 2);
    EXPECT_EQ(clock->text, "00:02");
    gm->m_bReady = true;
    app.RunSeconds(3);
    EXPECT_EQ(gm->m_iTimeCount, 2) << "the clock stands still while the match is not running";
    gm->m_bReady = false;
    // The recorder stands in for the online link here, and clearing this flag makes the device one
    // that does not own the clock.
    gm->Recorder().ownsClock = false;
    app.RunSeconds(2);
    EXPECT_EQ(gm->m_iTimeCount, 2) << "online, only the owner of the match object counts";
    // 3725 = 62 * 60 + 5: minutes run on past 59 instead of turning into hours.
    EXPECT_EQ(GameManager::FormatClock(3725), "62:05");
}

TEST_F(GameManagerTest, BackKeyTogglesTheExitPanel) {
    // The panel starts hidden, so three presses must open, close and reopen it. Press and release
    // get a frame each, which makes every pass a new key press.
    for (bool expected : {true, false, true}) {
        Input::InjectKey(KeyCode::Escape, true);
        app.RunFrames(1);
        Input::InjectKey(KeyCode::Escape, false);
        app.RunFrames(1);
        EXPECT_EQ(gm->m_popupExit->activeSelf(), expected);
    }
}

TEST_F(GameManagerTest, LogsEveryContactAndResetsTheLogWhenTheBallsStop) {
    gm->OnHitCusion({1, 0, 5}, 1);
    gm->OnHitBall(2, {0, 0, 0});
    gm->OnHitCusion({10, 0, 0}, 2);
    gm->OnHitBall(2, {0, 0, 0});
    // Two calls bring iHitBallTotal to 2 without adding to HitList. The contact after them is
    // therefore judged with both balls hit and only two cushions logged, which makes it a failure.
    gm->HitBallAll();
    gm->HitBallAll();
    gm->OnHitBall(1, {0, 0, 0});
    EXPECT_EQ(gm->HitList, (std::vector<int>{10, 2, 10, 2, 1}));
    ASSERT_EQ(gm->m_contactLog.size(), 5u);
    EXPECT_EQ(gm->m_contactLog[2].cushion, 2);
    EXPECT_FLOAT_EQ(gm->m_contactLog[2].pos.x, 10);
    EXPECT_EQ(gm->iHitCusionCount, 2);
    EXPECT_EQ(gm->iHitBallTotal, 2);
    const std::vector<MatchRecorder::CaptionCall>& shown = gm->Recorder().captions;
    // The ball contacts before the failing one add no caption, so the list holds counts 1 and 2
    // and then the failure.
    ASSERT_EQ(shown.size(), 3u) << "each cushion's count, then the referee's failure";
    EXPECT_EQ(shown[0].code, 1);
    EXPECT_EQ(shown[1].code, 2);
    EXPECT_EQ(shown[1].type, 2);
    EXPECT_EQ(shown[2].code, CaptionCode::kFailure);
    EXPECT_EQ(gm->m_iSuccess, 0) << "both balls with two cushions";
    EXPECT_TRUE(gm->m_bHitball);
    EXPECT_TRUE(gm->m_eff[2]->activeSelf()) << "a cushion touch shows effect 2";
    // The contact was at height 0, so the effect is expected to be raised to 3 while keeping the
    // contact's x.
    EXPECT_FLOAT_EQ(gm->m_eff[2]->transform().position().y, 3);
    EXPECT_FLOAT_EQ(gm->m_eff[2]->transform().position().x, 10);

    // Puts a decided value in place, so the last check shows that StopBallAll itself returns it to
    // -1, undecided.
    gm->m_iSuccess = 1;
    gm->StopBallAll();
    EXPECT_TRUE(gm->HitList.empty());
    EXPECT_TRUE(gm->m_contactLog.empty());
    EXPECT_EQ(gm->iHitCusionCount, 0);
    EXPECT_EQ(gm->iHitBallTotal, 0);
    EXPECT_EQ(gm->m_iSuccess, -1);
}

TEST_F(GameManagerTest, FourBallContactsGoToTheFourBallRule) {
    global::gameMode.iMode = GameMode::FourBall;
    // The call is the same as in the three-ball test; only the game mode passed to the referee
    // differs. The result arrives as a game message, which the recorder keeps in the same list as
    // captions, marked by gameMsg.
    gm->OnHitBall(3, {});
    EXPECT_EQ(gm->HitList, (std::vector<int>{3}));
    EXPECT_EQ(gm->m_verdict.captions, std::vector<int>{GameMsgCode::kHit});
    ASSERT_EQ(gm->Recorder().captions.size(), 1u);
    EXPECT_TRUE(gm->Recorder().captions[0].gameMsg);
}

TEST_F(GameManagerTest, CueIsEnabledOnlyWithBallsAtRestAndNoHandPlacement) {
    // Both flags are set by hand so that each refusal below comes from one of them alone: first
    // placement with the balls at rest, then rolling balls without placement.
    gm->bRunningBall = false;
    gm->m_bUserMoveBall = false;
    EXPECT_TRUE(gm->IsEnableCue());
    gm->m_bUserMoveBall = true;
    EXPECT_FALSE(gm->IsEnableCue());
    EXPECT_TRUE(gm->bUseMoveBall());
    gm->m_bUserMoveBall = false;
    gm->bRunningBall = true;
    EXPECT_FALSE(gm->IsEnableCue());
}

}  // namespace
