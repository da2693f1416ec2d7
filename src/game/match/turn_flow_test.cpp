// The turn flow on the real controller and panels: who plays next, innings, misses, the shot clock and
// its time-out, and every way a match ends.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "game/match/match_test_fixture.h"

namespace {

// Opens a practice match and logs in cueBalls the seat named by each evOnChangeCueBall event, so a
// test can see both how often a turn started and for whom. Values that the setup reads, such as
// cueTime, have to be set before OpenDouble.
class TurnFlowTest : public MatchFixture {
protected:
    void OpenDouble(int mode = GameMode::ThreeBall, int type = GameType::DoubleMode) {
        Open(MenuMode::Practice, mode, type);
        gm->evOnChangeCueBall.Subscribe([this](int seat) { cueBalls.push_back(seat); });
    }
    // A stroke through the controller: the cue's call, the contacts, the balls stop at once.
    void Stroke(const std::string& log) {
        gm->OnShoot(5);
        ContactLog::Feed(*gm, ContactLog::Parse(log, gm->m_iTurnIndex, global::gameMode.iMode == 1));
    }
    // The first turn starts 3 s after the table is set, plus the banner's 0.7 s.
    void UntilFirstTurn() {
        // 3 + 0.7 s leaves 0.1 s of slack. A failing ASSERT in here returns from this helper
        // alone, so the calling test carries on.
        app.RunSeconds(3.8f);
        ASSERT_EQ(cueBalls, std::vector<int>{0});
        ASSERT_FALSE(gm->bRunningBall);
    }
    std::vector<int> cueBalls;
};

TEST_F(TurnFlowTest, AMissPassesTheTurnAndAScoreKeepsIt) {
    OpenDouble();
    UntilFirstTurn();
    EXPECT_EQ(rec->turnBanners, std::vector<int>{1});
    EXPECT_EQ(global::score[0].iInning, 1);
    EXPECT_EQ(global::score[1].iInning, 0);

    Stroke("2,10,10,10,1");  // scores
    app.RunSeconds(0.5f);
    EXPECT_EQ(gm->m_iTurnIndex, 0);
    EXPECT_EQ(cueBalls, (std::vector<int>{0, 0}));
    EXPECT_FALSE(gm->bRunningBall);

    Stroke("2,10");  // misses, but scored earlier in this turn: no miss counted
    app.RunSeconds(1.5f);
    EXPECT_EQ(gm->m_iTurnIndex, 1);
    EXPECT_EQ(cueBalls.back(), 1);
    EXPECT_EQ(global::score[0].iFail, 0);
    EXPECT_EQ(global::score[0].iGetScore, 0) << "the run ends with the turn";
    EXPECT_EQ(global::score[1].iInning, 1);
    EXPECT_EQ(global::iInning, 1) << "seat 0 to seat 1 stays in the inning";
    EXPECT_EQ(Count(SNDUI::CHANGE), 1);

    Stroke("");  // seat 1 misses without a point
    app.RunSeconds(1.5f);
    EXPECT_EQ(gm->m_iTurnIndex, 0);
    EXPECT_EQ(global::score[1].iFail, 1);
    EXPECT_EQ(global::iInning, 2) << "seat 1 back to seat 0 starts the next inning";
    EXPECT_EQ(inning->text, "2");
    EXPECT_EQ(global::score[0].iInning, 2);
    // Four starts: seat 0 at the opening, seat 0 again after its point, seat 1, then seat 0.
    EXPECT_EQ(gm->m_iTurnsStarted, 4);
}

TEST_F(TurnFlowTest, PassingWithoutAPointCostsEnergyInTheFightOnly) {
    OpenDouble();
    global::gameMode.iType = GameType::FightMode;
    for (int scored : {0, 1}) {
        SCOPED_TRACE(scored);
        gm->m_iTurnIndex = 0;
        panel[0]->m_fEnergy = 100;
        global::score[0] = {};
        // The run is set by hand in place of a stroke: with 0 points ChangeTurn takes the energy
        // from 100 to 95 and counts a miss, with 1 point it does neither.
        global::score[0].iGetScore = scored;
        gm->ChangeTurn(true);
        EXPECT_FLOAT_EQ(panel[0]->m_fEnergy, scored ? 100 : 95);
        EXPECT_EQ(global::score[0].iFail, scored ? 0 : 1);
    }
    global::gameMode.iType = GameType::DoubleMode;
    panel[0]->m_fEnergy = 100;
    gm->m_iTurnIndex = 0;
    gm->ChangeTurn(true);
    EXPECT_FLOAT_EQ(panel[0]->m_fEnergy, 100);
}

// Alone, a miss closes the inning instead of passing the turn: the point leaves iInning at 1, the
// miss makes it 2 and clears the run in both the score and the panel.
TEST_F(TurnFlowTest, SinglePracticeCountsInningsAndNeverPassesTheTurn) {
    OpenDouble(GameMode::ThreeBall, GameType::SingleMode);
    UntilFirstTurn();
    EXPECT_FALSE(clock[0]->m_bPlayTime) << "no shot clock when alone";
    Stroke("2,10,10,10,1");
    app.RunSeconds(0.5f);
    EXPECT_EQ(global::iInning, 1);
    EXPECT_EQ(global::score[0].iScore, 1);
    Stroke("2");
    app.RunSeconds(0.5f);
    EXPECT_EQ(gm->m_iTurnIndex, 0);
    EXPECT_EQ(global::iInning, 2);
    EXPECT_EQ(global::score[0].iGetScore, 0);
    EXPECT_EQ(panel[0]->m_iHitScore, 0);
    EXPECT_EQ(Count(SNDUI::CHANGE), 0);
}

TEST_F(TurnFlowTest, ReachingTheTargetEndsTheMatchAfterAMoment) {
    OpenDouble();
    ASSERT_EQ(panel[0]->m_iLimitScore, 15);
    UntilFirstTurn();
    // One point short of 15, so the next point reaches the target. The two checks below place the
    // result between 1 s and 2 s after the stroke.
    panel[0]->m_iScore = 14;
    Stroke("2,10,10,10,1");
    app.RunSeconds(1.0f);
    EXPECT_TRUE(rec->results.empty());
    app.RunSeconds(1.0f);
    EXPECT_EQ(rec->results, std::vector<int>{1});
    EXPECT_TRUE(gm->m_bGameOver);
    EXPECT_EQ(gm->m_iLoserIndex, 1);
}

TEST_F(TurnFlowTest, EmptyEnergyLosesTheFight) {
    OpenDouble();
    global::gameMode.iType = GameType::FightMode;
    // 20 is low enough for a single scoring stroke by seat 0 to empty it. The result is expected
    // straight after Feed, with no RunSeconds in between.
    panel[1]->m_fEnergy = 20;
    Feed("2,10,10,10,1", 0);
    EXPECT_EQ(rec->results, std::vector<int>{1});
    EXPECT_FLOAT_EQ(panel[1]->m_fEnergy, 0);
}

TEST_F(TurnFlowTest, AfterGameOverNoTurnStartsAndTimeOutsAreIgnored) {
    OpenDouble();
    UntilFirstTurn();
    Stroke("2");  // a miss: its watcher ends after the match did
    // Called right after the miss, before time runs, so the turn change is still pending when the
    // match ends. The 3 s that follow are longer than the 1.5 s within which a pass completes in
    // the first test.
    gm->GameOver(0);
    EXPECT_FALSE(clock[0]->m_bPlayTime);
    app.RunSeconds(3);
    EXPECT_EQ(cueBalls, std::vector<int>{0});
    EXPECT_EQ(gm->m_iTurnIndex, 0) << "the turn start stops before passing the turn";
    // Without this, Timeout would return because the balls are rolling, and the check would say
    // nothing about game over.
    gm->bRunningBall = false;
    gm->Timeout();
    EXPECT_FALSE(global::bTimeOut);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(TurnFlowTest, ATimeOutWhileTheBallsRollIsIgnored) {
    OpenDouble();
    UntilFirstTurn();
    gm->bRunningBall = true;
    gm->Timeout();
    EXPECT_FALSE(global::bTimeOut);
    EXPECT_EQ(gm->m_iTimeOuts, 0);
}

TEST_F(TurnFlowTest, TheShotClockRunsOutAndThePlayerLosesTheTurn) {
    // Set before OpenDouble, so that it reaches the clock: 10 + 20 gives the full 30 segments.
    cueTime = 10;
    OpenDouble();
    ASSERT_EQ(clock[0]->m_iLimit, 30);
    UntilFirstTurn();
    EXPECT_TRUE(clock[0]->m_bPlayTime);
    EXPECT_FALSE(clock[1]->m_bPlayTime);
    rec->sound.calls.clear();
    // The clock began about 0.1 s before this line, so afterwards some 24.6 s have gone and 5.4 s
    // are left: s is 5. One more second leaves 4.4 and gives the first tick; 4.6 s later the count
    // has passed 0, adding ticks for 3, 2, 1, 0 and -1, six in total.
    app.RunSeconds(24.5f);
    EXPECT_EQ(Count(SNDUI::TIME_COUNT), 0) << "silent until five seconds are left";
    app.RunSeconds(1.0f);
    EXPECT_EQ(Count(SNDUI::TIME_COUNT), 1);
    app.RunSeconds(4.6f);
    EXPECT_EQ(Count(SNDUI::TIME_COUNT), 6) << "4, 3, 2, 1, 0 and the expiry";
    EXPECT_EQ(clock[0]->m_iIndex, 30) << "all 30 segments emptied";
    EXPECT_EQ(gm->m_iTimeOuts, 1);
    EXPECT_TRUE(global::bTimeOut);
    EXPECT_EQ(rec->turnBanners.back(), 3);
    app.RunSeconds(3.1f);
    EXPECT_EQ(gm->m_iTurnIndex, 1);
    EXPECT_EQ(global::score[0].iFail, 1) << "a time-out is a miss";
    EXPECT_FALSE(global::bTimeOut);
    EXPECT_TRUE(clock[1]->m_bPlayTime);
    EXPECT_FALSE(clock[0]->m_bPlayTime);
}

TEST_F(TurnFlowTest, TheClockStopsWhenTheStrokeIsPlayed) {
    OpenDouble();
    UntilFirstTurn();
    ASSERT_EQ(clock[0]->m_iLimit, 20) << "the first cue's time value is 0";
    app.RunSeconds(5);
    // No contacts are fed, so it is OnShoot itself that has to stop the clock.
    gm->OnShoot(3);
    EXPECT_FALSE(clock[0]->m_bPlayTime);
    EXPECT_TRUE(panel[0]->m_bShotEnd);
}

TEST_F(TurnFlowTest, ActiveSeatPulsesAndTheOtherIsDimmed) {
    OpenDouble();
    for (PlayerInfo* p : panel) {
        // Added before the first turn, since the turn start is what dims the waiting seat and
        // begins the pulse.
        p->m_imgCoverSelect = p->gameObject().scene()->CreateObject("Cover")->AddComponent<engine::Image>();
        p->m_txtName = p->gameObject().scene()->CreateObject("Name")->AddComponent<engine::Text>();
    }
    UntilFirstTurn();
    EXPECT_FLOAT_EQ(panel[0]->m_imgCoverSelect->color.a, 0);
    EXPECT_FLOAT_EQ(panel[1]->m_imgCoverSelect->color.a, 0.58f);
    EXPECT_EQ(panel[1]->m_txtName->color, panel[1]->m_colorSelect);
    std::vector<engine::Color> seen;
    for (int i = 0; i < 20; ++i) {
        app.RunFrames(1);
        seen.push_back(panel[0]->m_txtName->color);
    }
    // Five frames apart, the colour must differ; a colour set once at the turn start would pass
    // the earlier checks but fail here.
    EXPECT_NE(seen.front(), seen[5]) << "the name colour moves";
}

TEST_F(TurnFlowTest, LocalTargetsAndWhatThePanelsShow) {
    struct Case {
        int mode, type;
        int limit0;
    } cases[] = {
        {GameMode::ThreeBall, GameType::DoubleMode, 15},
        {GameMode::ThreeBall, GameType::SingleMode, 0},
        {GameMode::FourBall, GameType::DoubleMode, 10},
        {GameMode::FourBall, GameType::SingleMode, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.type);
        OpenDouble(c.mode, c.type);
        EXPECT_EQ(panel[0]->m_iLimitScore, c.limit0);
        EXPECT_FALSE(panel[0]->m_strName.empty());  // no account signed in: still a name
        EXPECT_EQ(panel[1]->m_strName, PlayerInfo::kFriendName);
        EXPECT_EQ(panel[1]->m_iLevel, 75);
        EXPECT_EQ(panel[1]->m_strFlag, "de");
        EXPECT_FLOAT_EQ(panel[0]->m_fPower, 60);
        EXPECT_FLOAT_EQ(panel[1]->m_fPower, 80);
        EXPECT_EQ(clock[0]->gameObject().activeSelf(), c.type != GameType::SingleMode);
        engine::SceneManager::Reset();
        cueBalls.clear();
    }
}

}  // namespace

namespace {

TEST_F(TurnFlowTest, TheCameraFlipsToTheOtherEndAndBack) {
    OpenDouble();
    engine::GameObject* cam = gm->gameObject().scene()->CreateObject("Main Camera");
    // A half turn about the vertical axis takes (0, 20, -6) to (0, 20, 6) and yaw 0 to 180, while
    // the height and the 70 degree pitch stay.
    cam->transform().SetLocalPosition({0, 20, -6});
    cam->transform().SetLocalEulerAngles({70, 0, 0});
    gm->m_mainCamera = &cam->transform();
    EXPECT_FALSE(gm->IsCameraFlipped());
    gm->OnClickCameraRotation();
    app.RunFrames(3);
    EXPECT_TRUE(gm->m_bCameraRotation);
    gm->OnClickCameraRotation();  // ignored while turning
    app.RunSeconds(0.3f);
    EXPECT_FALSE(gm->m_bCameraRotation);
    EXPECT_TRUE(gm->IsCameraFlipped());
    EXPECT_NEAR(cam->transform().localEulerAngles().y, 180, 0.01f);
    EXPECT_NEAR(cam->transform().localEulerAngles().x, 70, 0.01f);
    EXPECT_NEAR(cam->transform().localPosition().z, 6, 1e-4f);
    EXPECT_NEAR(cam->transform().localPosition().y, 20, 1e-4f);
    gm->OnClickCameraRotation();
    app.RunSeconds(0.4f);
    EXPECT_FALSE(gm->IsCameraFlipped());
    EXPECT_NEAR(cam->transform().localPosition().z, -6, 1e-4f);
}

TEST_F(TurnFlowTest, GameOverPutsTheTimeScaleBackAndLeavingAsksForTheMenu) {
    OpenDouble();
    gm->SetTimeScale(0.5f);
    // The fixed step follows the scale: 0.001 * 0.5 = 0.0005, so a slowed match keeps the same
    // number of fixed steps per real second. Both values are engine-wide and outlive the match,
    // which is why GameOver must restore them.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.0005f);
    gm->GameOver(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.001f);
    gm->OnClickExit();
    EXPECT_EQ(rec->Asked("LoadMenu"), 1);
}

}  // namespace
