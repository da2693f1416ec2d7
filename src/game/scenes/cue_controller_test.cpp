// The cue rig on the real table: the stroke's impulse and effects by power, elevation and spin, the cue
// models and their stats, and the aiming sensitivity.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/line_renderer.h"
#include "game/physics/cue_mgr.h"
#include "game/scenes/cue_prefabs.h"
#include "game/scenes/match_test_support.h"

using engine::Vector3;

namespace {

// Adds one repeatable stroke to the match fixture, so that the tests differ only in power,
// elevation, spin and cue.
class CueTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        Open();
    }
    // Strikes along +x from (-5, 0) with nothing in the way, and runs the frame of the impulse.
    void StrikeAlongX(float power, float elevation = 0, engine::Vector2 spin = {}) {
        // The other two balls go far off the table, so no contact can alter the velocity or the
        // effects being checked.
        Place(0, -5, 0);
        Place(1, 100, 10);
        Place(2, 100, -10);
        cue->FindRedBall(&ball[0]->transform(), nullptr);
        Aim(0);
        cue->ChangeAngle(elevation);
        cue->SetCueSpin(spin.x, spin.y);
        cue->CueMove(power);
        cue->Shot();
        // Shot() alone is not enough for the checks on velocity and effects: they look at the
        // state after this frame.
        app.RunFrames(1);
    }
    // Compares each axis separately, so a failure names the component that is off.
    static void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
        EXPECT_NEAR(a.z, b.z, eps);
    }
};

TEST_F(CueTest, TheFirstTurnAimsTheWhiteBallAtTheRedWithTheStickAtRest) {
    EXPECT_EQ(cue->Cueball, &ball[0]->transform());
    ExpectNear(cue->AimDirection(), (ball[2]->Position() - ball[0]->Position()).Normalized());
    EXPECT_FLOAT_EQ(cue->CueSlider->localPosition().z, CueController::kSliderRest);
    EXPECT_FLOAT_EQ(cue->m_fCueForce, 9);
    EXPECT_FLOAT_EQ(cue->m_fCueSpin, 0.08f);
}

TEST_F(CueTest, FullPowerWithTheStandardCueStrikesWithNineAndLeavesTheSparkTrail) {
    cue->CueMove(1);
    EXPECT_FLOAT_EQ(cue->Cueforce, 9);
    EXPECT_FLOAT_EQ(cue->CueSlider->localPosition().z, 2.35f);
    StrikeAlongX(1);
    ExpectNear(cue->m_force, {9, 0, 0});
    EXPECT_FLOAT_EQ(cue->m_effHitSpark->transform().localScale().x, 0.3f);
    // A frame has already run off the trail's timer, hence a lower bound and not an exact value.
    // The 2.1 seconds run below must outlast what is left.
    EXPECT_GT(cue->m_fSparkTrailLeft, 1.9f);
    EXPECT_TRUE(cue->m_effSparkTrail->activeSelf());
    // The ball leaves along the aim at the impulse over its mass.
    const Vector3 v = ball[0]->Velocity();
    EXPECT_NEAR(v.z, 0, 0.05f);
    // The impulse over the mass gives the ideal speed; a tenth is allowed for what the ball loses
    // within the frame.
    EXPECT_GT(v.x, 0.9f * 9 / ball[0]->Mass);
    app.RunSeconds(2.1f);
    EXPECT_FALSE(cue->m_effSparkTrail->activeSelf());
}

TEST_F(CueTest, SparkTrailAndSparkSizeFollowThePowerFraction) {
    struct Case {
        float power, spark;
        bool trail;
    };
    // The spark's scale is 0.3 times the power, but not under 0.1: 0.9 gives 0.27, while 0.2 would
    // give 0.06 and shows 0.1. The first two cases bracket the power at which the trail begins.
    for (const Case& c :
         std::vector<Case>{{0.9f, 0.27f, false}, {0.95f, 0.285f, true}, {0.2f, 0.1f, false}}) {
        SCOPED_TRACE(c.power);
        // Cleared so that a trail left by the case before cannot pass for this one's.
        cue->m_fSparkTrailLeft = 0;
        StrikeAlongX(c.power);
        EXPECT_NEAR(cue->m_effHitSpark->transform().localScale().x, c.spark, 1e-5f);
        EXPECT_EQ(cue->m_fSparkTrailLeft > 0, c.trail);
        // The shot has to end before the next case places the balls and strikes again.
        ASSERT_TRUE(WaitTurn());
    }
}

TEST_F(CueTest, WindBlowsOnlyAboveSixPointFour) {
    struct Case {
        int row;
        float force;
        bool wind;
    };
    // Three quarters of each cue's full force, 14 for row 9 and 8 for row 1, gives 10.5 and 6, one
    // on each side of the limit.
    for (const Case& c : std::vector<Case>{{9, 10.5f, true}, {1, 6.0f, false}}) {
        SCOPED_TRACE(c.row);
        // MakeCue leaves an occupied slot alone, so the slot is emptied first or the second case
        // would strike with the first one's cue.
        cue->m_Cue[0] = nullptr;
        cue->MakeCue(c.row, 0);
        cue->ChangeCue(0);
        // Switched off by hand so that an active wind can only come from this stroke.
        cue->m_effWind->SetActive(false);
        StrikeAlongX(0.75f);
        EXPECT_FLOAT_EQ(cue->Cueforce, c.force);
        EXPECT_EQ(cue->m_effWind->activeSelf(), c.wind);
        ASSERT_TRUE(WaitTurn());
    }
}

TEST_F(CueTest, ElevationTiltsTheImpulseIntoTheClothAtHalfWeight) {
    struct Case {
        float elevation;
        Vector3 dir;
    };
    // At 30 degrees the level part is cos 30 = 0.866 and the downward part half of sin 30, 0.25.
    // Dividing by their length, about 0.901, makes a unit direction of (0.961, -0.277), so the
    // impulse stays 9 at any elevation tested. At 90 degrees only the downward part is left, and
    // the same scaling makes it a full -1.
    const float s = std::sqrt(0.866025f * 0.866025f + 0.25f * 0.25f);
    for (const Case& c :
         std::vector<Case>{{0, {1, 0, 0}}, {30, {0.866025f / s, -0.25f / s, 0}}, {90, {0, -1, 0}}}) {
        SCOPED_TRACE(c.elevation);
        StrikeAlongX(1, c.elevation);
        ExpectNear(cue->m_force, c.dir * 9, 1e-3f);
        ASSERT_TRUE(WaitTurn());
    }
}

TEST_F(CueTest, SpinLeverOffsetsTheStrikePointByTheCuesSpinScale) {
    cue->SetCueSpin(1, 0);
    // The sideways offset has the opposite sign to the lever, while the vertical one further down
    // keeps it. The scale is the cue's own: 0.08 for the standard one, 0.16 for row 9.
    ExpectNear(cue->CueSpin->localPosition(), {-0.08f, 0, 0});
    cue->MakeCue(9, 1);
    cue->ChangeCue(1);
    cue->SetCueSpin(1, 0);
    ExpectNear(cue->CueSpin->localPosition(), {-0.16f, 0, 0});
    cue->SetCueSpin(0, -1);
    ExpectNear(cue->CueSpin->localPosition(), {0, -0.16f, 0});
    // The strike point is off the ball's centre: side spin about the vertical axis.
    StrikeAlongX(0.5f, 0, {1, 0});
    // Only the presence of side spin is checked, not its direction, hence the absolute value.
    EXPECT_GT(std::fabs(ball[0]->body()->AngularVelocity().y), 1.0f);
}

TEST_F(CueTest, MakeCueTwiceKeepsTheFirstModel) {
    cue->MakeCue(3, 1);
    engine::GameObject* first = cue->m_Cue[1];
    const int children = cue->CueSlider->childCount();
    cue->MakeCue(3, 1);
    // A different row makes no difference either: the slot still holds the row 3 model, and the
    // force of 10 read below is that model's.
    cue->MakeCue(5, 1);
    EXPECT_EQ(cue->m_Cue[1], first);
    EXPECT_EQ(cue->CueSlider->childCount(), children);
    cue->ChangeCue(1);
    EXPECT_FLOAT_EQ(cue->m_fCueForce, 10);
    EXPECT_FALSE(cue->m_Cue[0]->activeSelf());
}

TEST_F(CueTest, AnEmptySlotSharesTheOtherPlayersCue) {
    // Slot 1 has no model here, so the change falls back on slot 0 and its force of 9.
    cue->ChangeCue(1);
    EXPECT_TRUE(cue->m_Cue[0]->activeSelf());
    EXPECT_FLOAT_EQ(cue->m_fCueForce, 9);
}

TEST_F(CueTest, EveryModelEndsWithItsTipAtTheStickAndRunsBackAlongIt) {
    for (int row = 0; row < 10; ++row) {
        SCOPED_TRACE(row);
        engine::GameObject* m = BuildCueModel(row, cue->CueSlider);
        m->transform().SetLocalScale({10, 10, 10});
        m->GetComponent<CueMgr>()->SetCue(row);
        EXPECT_FLOAT_EQ(m->GetComponent<CueMgr>()->m_fPower, CueDataInfo::cues[row].iPower + 4.0f);
        engine::Transform* tip = m->transform().Find("Model/Tip");
        engine::Transform* bumper = m->transform().Find("Model/Bumper");
        ASSERT_TRUE(tip && bumper);
        // Measured in the stick's own space, so the result does not depend on where the cue is
        // aimed. The tip belongs near the origin and the bumper almost a cue length along +z.
        const Vector3 t = cue->CueSlider->InverseTransformPoint(tip->position());
        const Vector3 b = cue->CueSlider->InverseTransformPoint(bumper->position());
        ExpectNear(t, {0, 0, 0.0175f}, 1e-3f);
        ExpectNear(b, {0, 0, kCueLength - 0.05f}, 1e-3f);
        // Removed at once, so that the models of earlier rows do not pile up under the stick.
        engine::DestroyImmediate(m);
    }
}

TEST_F(CueTest, FineAimingTurnsOneDegreePerHundredPixels) {
    cue->SetSensitiveMode(true);
    const float before = cue->CurrentAngle;
    Press({300, 500});
    MoveTo({350, 500});
    // A drag of 50 pixels at one degree per hundred is half a degree.
    EXPECT_NEAR(cue->CurrentAngle - before, 0.5f, 1e-4f);
    Release({350, 500});
}

TEST_F(CueTest, SensitivityTogglesAndTheEndOfAShotAlwaysRestoresIt) {
    std::vector<bool> raised;
    auto sub = CueController::OnGetSensitive.Subscribe([&](bool b) { raised.push_back(b); });
    cue->SetSensitiveMode(true);
    EXPECT_FLOAT_EQ(cue->sensitive, 0.05f);
    EXPECT_EQ(cue->cueBallSimpleLine->material->mainTextureScale.x, 0);
    cue->SetSensitiveMode(true);  // the argument does not matter: a toggle
    EXPECT_FLOAT_EQ(cue->sensitive, 1);
    EXPECT_EQ(cue->cueBallSimpleLine->material->mainTextureScale.x, 2);
    // Passing false here turns fine aiming on, since the call only flips the current state; the
    // stroke that follows therefore starts in fine mode.
    cue->SetSensitiveMode(false);
    StrikeAlongX(0.3f);
    ASSERT_TRUE(WaitTurn());
    EXPECT_FLOAT_EQ(cue->sensitive, 1);
    // Fine on, off, on again; the stroke un-highlights the button; the end of the shot switches back.
    EXPECT_EQ(raised, (std::vector<bool>{true, false, true, false, false}));
    // The event is static and outlives the test, while the handler refers to the local vector, so
    // it must be removed before returning.
    CueController::OnGetSensitive.Unsubscribe(sub);
}

TEST_F(CueTest, TheStickStrikesThenWithdrawsAndComesBackForTheNextShotOnTheSameBall) {
    StrikeAlongX(0.5f);
    EXPECT_FLOAT_EQ(cue->CueSlider->localPosition().z, CueController::kSliderStrike);
    EXPECT_TRUE(gm->bRunningBall);
    EXPECT_FALSE(cue->cueBallSimpleLine->positionCount());
    app.RunSeconds(0.9f);
    // The stick is drawn away while the shot is still being played; it returns to rest only with
    // the next turn.
    EXPECT_FLOAT_EQ(cue->CueSlider->localPosition().z, CueController::kSliderAway);
    ASSERT_TRUE(WaitTurn());
    EXPECT_EQ(cue->Cueball, &ball[0]->transform());
    EXPECT_FLOAT_EQ(cue->CueSlider->localPosition().z, CueController::kSliderRest);
    EXPECT_EQ(cue->transform().position().x, ball[0]->Position().x);
    // The replay snapshot was taken from the pose before the stroke.
    EXPECT_FLOAT_EQ(gm->prePosition[0].x, -5);
}

TEST_F(CueTest, HandPlacementAndTimeOutPutTheStickAwayAndHideTheGuide) {
    gm->evOnMove.Invoke(true);
    EXPECT_FLOAT_EQ(cue->CueSlider->localPosition().z, CueController::kSliderAway);
    EXPECT_EQ(cue->cueBallSimpleLine->positionCount(), 0);
    cue->FindRedBall(&ball[0]->transform(), &ball[2]->transform());
    // Set by hand so that the check after the time-out passes only if TimeOutCue clears it.
    cue->isMoving = true;
    cue->TimeOutCue();
    EXPECT_FALSE(cue->isMoving);
    EXPECT_FLOAT_EQ(cue->CueSlider->localPosition().z, CueController::kSliderAway);
    // The ghost ball is hidden by parking it far off the table.
    EXPECT_EQ(cue->ballChecker->position().x, 5000);
}

}  // namespace
