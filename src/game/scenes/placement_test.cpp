// Ball placement by hand and "again" on the real practice table: picking, the placement box, the other
// balls held, leaving placement without passing the turn, and the table put back while balls roll.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "game/core/table_geometry.h"
#include "game/physics/angle_gage.h"
#include "game/scenes/match_test_support.h"

using engine::Vector2;
using engine::Vector3;

namespace {

class PlacementTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        Open();
    }
    static Vector2 ScreenAt(Vector3 w) {
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(w);
        return {s.x, s.y};
    }
    // Plays one stroke from the white ball towards +x and lets the balls roll for a moment.
    void Stroke(float power, float rollSeconds) {
        Aim(0);
        cue->CueMove(power);
        cue->Shot();
        app.RunSeconds(rollSeconds);
    }
};

TEST_F(PlacementTest, TouchingEmptyClothPicksNothingAndMovesNothing) {
    gm->SetMoveBall();
    ASSERT_TRUE(gm->m_bUserMoveBall);
    const Vector3 before[3] = {ball[0]->Position(), ball[1]->Position(), ball[2]->Position()};
    gm->TouchBallDown(ScreenAt({0, GameManager::kBallY, 3}));
    gm->TouchCheckBall(ScreenAt({4, GameManager::kBallY, -2}));
    EXPECT_FALSE(gm->isObjectTouched);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ball[i]->Position(), before[i]) << "ball " << i;
}

TEST_F(PlacementTest, ADraggedBallStopsOnTheBoxEdgeAtBallHeightWhileTheOthersAreHeld) {
    gm->SetMoveBall();
    // Just outside the red ball but inside its pick-up zone.
    const Vector3 red = ball[2]->Position();
    gm->TouchBallDown(ScreenAt(red + Vector3{0.3f, 0, 0}));
    ASSERT_TRUE(gm->isObjectTouched);
    EXPECT_EQ(gm->m_TochTargetBall, ball[2]);
    EXPECT_EQ(ball[2]->body()->Mass(), 1);
    EXPECT_EQ(ball[0]->body()->Mass(), 100);
    EXPECT_EQ(ball[0]->body()->Drag(), 100);

    const Vector3 c = gm->m_space->position(), s = gm->m_space->lossyScale();
    struct Case {
        Vector3 to, expect;
    } cases[] = {
        {{30, 0, 20}, {c.x + s.x / 2, 0, c.z + s.z / 2}},  // far past a corner
        {{-30, 0, 1}, {c.x - s.x / 2, 0, 1}},              // past the left end; z follows the finger
        {{2, 0, -1.5f}, {2, 0, -1.5f}},                    // inside: where the finger is
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.to.x);
        // The ball keeps the offset of the first touch from its centre.
        gm->TouchCheckBall(ScreenAt(k.to + Vector3{0.3f, GameManager::kBallY, 0}));
        const Vector3 p = ball[2]->Position();
        const bool inside = std::fabs(k.to.x) < 10;
        // Inside the box the ball sits where the finger is, less the first touch's offset.
        const Vector3 expect = inside ? k.to + Vector3{0.3f, 0, 0} - gm->touchOffset : k.expect;
        EXPECT_NEAR(p.x, expect.x, 0.01f);
        if (inside || std::fabs(k.to.z) > 5) {
            EXPECT_NEAR(p.z, expect.z, 0.01f);
        }
        EXPECT_FLOAT_EQ(p.y, TableGeometry::kBallY);
    }
    gm->TouchBallUp();
    EXPECT_FALSE(gm->isObjectTouched);
    gm->SetMoveBall();
    EXPECT_EQ(ball[0]->body()->Mass(), ball[0]->Mass) << "each ball gets its own body back";
    EXPECT_EQ(ball[2]->body()->Mass(), ball[2]->Mass);
}

TEST_F(PlacementTest, LeavingPlacementEndsARollingStrokeWithoutPassingTheTurn) {
    const int inning = global::iInning, turns = gm->m_iTurnsStarted;
    int endTurns = 0;
    gm->OnEndTurn.Subscribe([&] { ++endTurns; });
    Stroke(0.8f, 0.3f);
    ASSERT_TRUE(gm->bRunningBall);
    gm->SetMoveBall();
    app.RunSeconds(0.5f);  // the stroke watcher sees the balls held and stands aside
    gm->SetMoveBall();
    EXPECT_EQ(endTurns, 1);
    EXPECT_FALSE(gm->bRunningBall) << "the cue is handed back";
    EXPECT_TRUE(gm->IsEnableCue());
    app.RunSeconds(3);
    EXPECT_EQ(global::iInning, inning) << "a miss would have begun a new inning";
    EXPECT_EQ(gm->m_iTurnsStarted, turns);
    EXPECT_EQ(gm->m_iTurnIndex, 0);
}

TEST_F(PlacementTest, AgainBeforeAnyStrokeChangesNothing) {
    ball[2]->SetPosition({3, GameManager::kBallY, 2});
    gm->OnClickAgainShot();
    EXPECT_FALSE(gm->bReplay);
    EXPECT_EQ(ball[2]->Position(), Vector3(3, GameManager::kBallY, 2));
}

TEST_F(PlacementTest, AgainWhileBallsRollPutsTableAndCueBackAndKeepsTheTurn) {
    const int inning = global::iInning, turns = gm->m_iTurnsStarted;
    Aim(10);
    AngleGage::Instance->SetValue(20);  // the gauge raises the cue
    const float yaw = cue->CurrentAngle;
    const Vector3 angle = cue->CueAngle->localEulerAngles();
    const Vector3 at[3] = {ball[0]->Position(), ball[1]->Position(), ball[2]->Position()};
    cue->CueMove(0.9f);
    cue->Shot();
    app.RunSeconds(0.4f);
    ASSERT_GT(ball[0]->Speed(), 0.5f);
    gm->SetMoveBall();  // placement on as well: "again" switches it off
    gm->OnClickAgainShot();
    EXPECT_FALSE(gm->m_bUserMoveBall);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((ball[i]->Position() - at[i]).Magnitude(), 0, 1e-4f) << "ball " << i;
        EXPECT_EQ(ball[i]->Speed(), 0) << "ball " << i;
    }
    EXPECT_NEAR(std::remainder(cue->CurrentAngle - yaw, 360.0f), 0, 0.01f);
    EXPECT_NEAR((cue->CueAngle->localEulerAngles() - angle).Magnitude(), 0, 0.01f);
    EXPECT_NEAR(cue->CueSlider->localPosition().z, CueController::kSliderRest, 1e-5f);
    EXPECT_NEAR(AngleGage::Instance->value(), 20, 1e-3f);
    app.RunSeconds(3);
    EXPECT_FALSE(gm->bRunningBall);
    EXPECT_EQ(global::iInning, inning);
    EXPECT_EQ(gm->m_iTurnsStarted, turns) << "the same turn goes on";
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((ball[i]->Position() - at[i]).Magnitude(), 0, 1e-3f);
}

}  // namespace
