// The ball component on the real table: the stop test, the slow-down, contact events, stroke shaping
// and the end-of-shot reset.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/core/table_geometry.h"
#include "game/scenes/table_test_support.h"

using engine::Vector3;

namespace {

constexpr float y = GameManager::kBallY;

class BallTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        Open();
        gm->evOnChangeCueBall.Invoke(0);  // white to play
    }
    // Only the given balls stay on the table.
    void Only(std::initializer_list<int> keep) {
        for (int i = 0; i < 3; ++i)
            if (std::find(keep.begin(), keep.end(), i) == keep.end()) Place(i, 100, 20.0f * i);
    }
};

TEST_F(BallTest, ABallSlowingUnderATenthStopsDeadInThatFrameAndReportsResting) {
    Only({0});
    Place(0, 0, 0);
    Roll(0, {0.15f, 0, 0});
    app.RunFrames(1);
    EXPECT_FALSE(ball[0]->bSleep);
    Roll(0, {0.05f, 0, 0});
    app.RunFrames(1);
    EXPECT_TRUE(ball[0]->bSleep);
    EXPECT_EQ(ball[0]->Velocity().Magnitude(), 0);
    EXPECT_TRUE(ball[0]->body()->IsSleeping());

    // The engine may put a slow ball to rest before the stop test does: it still counts as resting.
    Roll(0, {0.3f, 0, 0});
    app.RunFrames(1);
    ASSERT_FALSE(ball[0]->bSleep);
    ball[0]->body()->Sleep();
    app.RunFrames(1);
    EXPECT_TRUE(ball[0]->bSleep);
}

// A drawn cue ball stands still for a moment at the contact: the stop test must leave its backspin to
// bring it back.
TEST_F(BallTest, ABallAtAStandstillWithSpinStillToWorkIsNotStopped) {
    Only({0});
    Place(0, 0, 0);
    ball[0]->body()->SetAngularVelocity({0, 0, 20});  // turning as if rolling towards -x
    app.RunFrames(1);
    EXPECT_FALSE(ball[0]->bSleep);
    app.RunSeconds(1);
    EXPECT_LT(ball[0]->Position().x, -0.2f) << "the spin took it away";

    Place(0, 0, 0);
    ball[0]->body()->SetAngularVelocity({0, 30, 0});  // side spin on the spot moves nothing
    app.RunFrames(1);
    EXPECT_TRUE(ball[0]->bSleep);
}

TEST_F(BallTest, BallsUnderOneLoseHalfAUnitPerSecondSquaredMore) {
    Only({0, 1});
    for (int i : {0, 1}) {
        ball[i]->Drag = 0;
        ball[i]->AngularDrag = 0;
        ball[i]->InitBall();
    }
    Place(0, -5, -2);
    Place(1, -5, 2);
    Roll(0, {0.9f, 0, 0});
    Roll(1, {1.2f, 0, 0});
    app.RunFrames(1);
    // The cloth slows both alike; the one under 1 loses half a unit per second squared on top.
    const float dt = 1.0f / 60;
    const float lostSlow = 0.9f - ball[0]->Speed(), lostFast = 1.2f - ball[1]->Speed();
    EXPECT_GT(ball[1]->Speed(), 1.0f);
    EXPECT_NEAR(lostSlow - lostFast, 0.5f * dt, 2e-4f);
}

TEST_F(BallTest, OneCueBallContactGivesOneHitOneSoundAndTheFirstTouchEffect) {
    Only({0, 2});
    Place(0, -1, 0);
    Place(2, 1, 0);
    gm->evOnShoot.Invoke();
    ASSERT_TRUE(ball[2]->m_Glow->activeSelf()) << "object balls glow on the stroke";
    Roll(0, {6, 0, 0});
    app.RunSeconds(0.5f);
    EXPECT_EQ(gm->HitList, (std::vector<int>{2}));
    EXPECT_EQ(CountSounds(SNDUI::HITBALL), 1);
    EXPECT_EQ(vibrations.size(), 1u);
    EXPECT_EQ(eff[1]->shown, 1);
    EXPECT_EQ(eff[0]->shown, 0);
    EXPECT_TRUE(ball[2]->bHit);
    EXPECT_FALSE(ball[2]->m_Glow->activeSelf());
    EXPECT_GT(sounds[0].volume, 0.05f);
    EXPECT_LE(sounds[0].volume, 1.0f);

    // A second touch in the same shot is an ordinary contact.
    Place(0, -1, 0);
    Place(2, 1, 0);
    Roll(0, {6, 0, 0});
    app.RunSeconds(0.5f);
    EXPECT_EQ(gm->HitList, (std::vector<int>{2, 2}));
    EXPECT_EQ(eff[0]->shown, 1);
    EXPECT_EQ(eff[1]->shown, 1);
}

TEST_F(BallTest, AKissBetweenObjectBallsIsReportedByBoth) {
    Only({1, 2});
    Place(1, -1, 0);
    Place(2, 1, 0);
    Roll(1, {6, 0, 0});
    app.RunSeconds(0.5f);
    EXPECT_TRUE(gm->HitList.empty());
    EXPECT_EQ(gm->iHitBallTotal, 2);
    EXPECT_EQ(eff[0]->shown, 2);
    EXPECT_EQ(CountSounds(SNDUI::HITBALL), 2);
    EXPECT_EQ(vibrations.size(), 2u);
}

TEST_F(BallTest, OnlyTheCueBallsCushionTouchesCount) {
    Only({0, 1});
    Place(1, -5, 3);
    Roll(1, {0, 0, 8});  // the yellow object ball into the long cushion
    app.RunSeconds(1);
    EXPECT_TRUE(gm->HitList.empty());
    EXPECT_EQ(CountSounds(SNDUI::CUSION), 0);

    Place(0, 7, 0);
    Roll(0, {10, 0, 0});  // the cue ball into the short cushion and back
    app.RunSeconds(0.6f);
    EXPECT_EQ(gm->HitList, (std::vector<int>{10}));
    EXPECT_EQ(CountSounds(SNDUI::CUSION), 1);
    EXPECT_FLOAT_EQ(sounds.back().volume, 0.1f);
    EXPECT_EQ(gm->iHitCusionCount, 1);
}

TEST_F(BallTest, TheWatchingDeviceOfAnOnlineMatchMakesNoEventsOfItsOwn) {
    global::gameMode.iMenu = MenuMode::Multi;
    global::iMyIndex = 1;  // white (seat 0) is shooting on the other device
    gm->Use({.link = &gm->Recorder()});
    const std::vector<std::string>& recorded = gm->Recorder().asked;
    auto hits = [&](const std::string& act) {  // the recorder's calls of this action ("" for any)
        return std::count_if(recorded.begin(), recorded.end(),
                             [&](const std::string& a) { return a.rfind("RecordHit " + act, 0) == 0; });
    };
    Only({0, 2});
    Place(0, 2, 0);
    Place(2, 4, 0);
    Roll(0, {8, 0, 0});
    app.RunSeconds(1);
    EXPECT_TRUE(gm->HitList.empty());
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(hits(""), 0);

    // The shooting device records and reports: action 20 from both balls, 30 for the cushion.
    global::iMyIndex = 0;
    Place(0, 2, 0);
    Place(2, 4, 0);
    Roll(0, {8, 0, 0});
    app.RunSeconds(1.5f);
    EXPECT_EQ(hits("20 "), 2);
    EXPECT_EQ(gm->HitList.front(), 2);

    // A replayed contact makes the calls the live one would.
    gm->HitList.clear();
    ball[0]->MultiHitBall({1, y, 0}, ball[2]);
    ball[0]->MultiCushion(2, {10, y, 0});
    EXPECT_EQ(gm->HitList, (std::vector<int>{2, 10}));
}

TEST_F(BallTest, PushShapesTheSurfaceOfTheStroke) {
    struct Case {
        int push;
        float friction;
        float bounce;
        engine::physics::CombineMode mode;
    };
    using CM = engine::physics::CombineMode;
    const Case cases[] = {{0, 0.085f, 0.95f, CM::Minimum},
                          {49, 0.1879f, 0.95f, CM::Minimum},
                          {50, 0.05f, 0.95f, CM::Average},
                          {69, 0.19f, 0.627f, CM::Minimum},
                          {100, 0.19f, 0.10f, CM::Minimum}};
    for (const Case& c : cases) {
        ball[0]->InitBall();
        ball[0]->PushShot(c.push);
        const auto& m = ball[0]->sphere()->collider()->Material();
        EXPECT_NEAR(m.dynamicFriction, c.friction, 1e-4f) << c.push;
        EXPECT_NEAR(m.bounciness, c.bounce, 1e-4f) << c.push;
        EXPECT_EQ(m.frictionCombine, c.mode) << c.push;
    }
    ball[0]->InitBall();
    const auto& rest = ball[0]->sphere()->collider()->Material();
    EXPECT_FLOAT_EQ(rest.dynamicFriction, 0.05f);
    EXPECT_EQ(rest.frictionCombine, CM::Average);
}

TEST_F(BallTest, FullPushRecoversItsBounceBetweenATenthAndSixTenthsOfASecond) {
    ball[0]->PushShot(100);
    auto bounce = [&] { return ball[0]->sphere()->collider()->Material().bounciness; };
    app.RunSeconds(0.08f);
    EXPECT_NEAR(bounce(), 0.10f, 1e-4f);
    app.RunSeconds(0.27f);  // 0.35 s: half way up the ramp
    EXPECT_NEAR(bounce(), 0.10f + 0.5f * 0.85f, 0.05f);
    app.RunSeconds(0.3f);
    EXPECT_NEAR(bounce(), 0.95f, 0.03f);
    const float at = bounce();
    app.RunSeconds(0.5f);
    EXPECT_EQ(bounce(), at) << "the ramp is over";
}

TEST_F(BallTest, ACrashedBallReturnsToTheCentreSpotOrBesideIt) {
    struct Case {
        std::vector<Vector3> others;  // balls 0 and 1
        float expectedX;
    };
    const Case cases[] = {
        {{{-5, y, -1.25f}, {-5, y, 0}}, 0},
        {{{0.3f, y, 0}, {-5, y, 0}}, -1.5f},
        {{{0.3f, y, 0}, {-1.2f, y, 0.1f}}, 1.5f},
        {{{-5, y, 0}, {0, y, 0.52f}}, -1.5f},
    };
    for (const Case& c : cases) {
        Place(0, c.others[0].x, c.others[0].z);
        Place(1, c.others[1].x, c.others[1].z);
        Place(2, 100, 0);
        ball[2]->m_bCrash = true;
        ball[2]->SetKinematic(true);
        ball[2]->InitBall();
        EXPECT_FALSE(ball[2]->m_bCrash);
        EXPECT_FALSE(ball[2]->body()->IsKinematic());
        const Vector3 p = ball[2]->Position();
        EXPECT_FLOAT_EQ(p.x, c.expectedX);
        EXPECT_FLOAT_EQ(p.y, TableGeometry::kBallY);
        EXPECT_FLOAT_EQ(p.z, 0);
    }
}

TEST_F(BallTest, TurnStartMakesTheCueBallAndTheEndOfShotClearsTheOthers) {
    ball[2]->bHit = true;
    gm->evOnChangeCueBall.Invoke(1);
    EXPECT_TRUE(ball[1]->m_bCueBall);
    EXPECT_TRUE(ball[1]->bHit);
    EXPECT_FALSE(ball[0]->m_bCueBall);
    EXPECT_TRUE(ball[2]->bHit) << "left alone at the turn start";
    gm->StopBallAll();
    EXPECT_FALSE(ball[2]->bHit);
    EXPECT_TRUE(ball[1]->bHit) << "the cue ball keeps its flag";
}

TEST_F(BallTest, FourBallGlowsOnlyTheReds) {
    global::gameMode.iMode = GameMode::FourBall;
    gm->evOnShoot.Invoke();
    EXPECT_FALSE(ball[1]->m_Glow->activeSelf());
    EXPECT_TRUE(ball[2]->m_Glow->activeSelf());
    EXPECT_TRUE(ball[3]->m_Glow->activeSelf());
}

TEST_F(BallTest, HandPlacementSilencesContactsAndItsEndRestoresTheBody) {
    Only({0, 2});
    gm->m_bUserMoveBall = true;
    gm->evOnMove.Invoke(true);
    EXPECT_TRUE(ball[0]->m_canvasArrow->activeSelf());
    ball[0]->body()->SetMass(50);
    ball[0]->body()->SetConstraints(engine::physics::kFreezePositionY);
    Place(0, 2, 0);
    Place(2, 4, 0);
    Roll(0, {8, 0, 0});
    app.RunSeconds(0.5f);
    EXPECT_TRUE(gm->HitList.empty());
    gm->m_bUserMoveBall = false;
    gm->evOnMove.Invoke(false);
    EXPECT_FALSE(ball[0]->m_canvasArrow->activeSelf());
    EXPECT_FLOAT_EQ(ball[0]->body()->Mass(), ball[0]->Mass);
    EXPECT_EQ(ball[0]->body()->Constraints(), engine::physics::kConstraintNone);
    EXPECT_EQ(ball[0]->Velocity().Magnitude(), 0);
}

}  // namespace
