// The aim guide on the real table: the ghost ball, the three lines and the thickness panel for a full
// hit, a half-ball cut, a cushion and the grown sweep radius.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/line_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/physics/thick_mgr.h"
#include "game/scenes/match_test_support.h"

using engine::Vector3;

namespace {

class GuideTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        Open();
        thick = cue->m_thick->GetComponent<ThickMgr>();
        R = ball[0]->sphere()->radius() * ball[0]->transform().localScale().x;
    }
    // White at (x0, z0) aimed along aimDeg; red at (x2, z2); yellow off the table.
    void Setup(float x0, float z0, float aimDeg, float x2, float z2) {
        Place(0, x0, z0);
        Place(1, 100, 10);
        Place(2, x2, z2);
        app.RunFrames(1);  // the bodies take their new places
        cue->FindRedBall(&ball[0]->transform(), nullptr);
        Aim(aimDeg);
    }
    static float Length(engine::LineRenderer* l) {
        return l->positionCount() == 2 ? Vector3::Distance(l->GetPosition(0), l->GetPosition(1)) : -1;
    }
    ThickMgr* thick = nullptr;
    float R = 0;
};

TEST_F(GuideTest, StraightThroughTheCentreIsAFullHit) {
    Setup(-5, 0, 0, 5, 0);
    const Vector3 g = cue->ballChecker->position();
    EXPECT_NEAR(g.x, 5 - 2 * R, 1e-3f);
    EXPECT_NEAR(g.z, 0, 1e-4f);
    EXPECT_TRUE(cue->m_thick->activeSelf());
    EXPECT_EQ(thick->txt->text, "100.0%");
    EXPECT_NEAR(Length(cue->reflectBallSimpleLine), 0, 1e-4f);
    // The object ball's line continues the aim from its centre.
    EXPECT_NEAR(cue->targetBallSimpleLine->GetPosition(1).x - cue->targetBallSimpleLine->GetPosition(0).x, 2,
                1e-3f);
    EXPECT_EQ(Length(cue->cueBallSimpleLine), Vector3::Distance(ball[0]->Position(), g));
    EXPECT_NEAR(cue->cueBallCheckBallDistance, 10 - 2 * R, 1e-3f);
}

TEST_F(GuideTest, AHalfBallCutShowsFiftyPerCentAndATangentOfHalfTheLength) {
    Setup(-5, 0, 0, 5, R);  // the ghost's centre one radius off the line of centres
    EXPECT_EQ(thick->txt->text, "50.0%");
    EXPECT_NEAR(Length(cue->reflectBallSimpleLine), 1.0f, 2e-3f);
    EXPECT_NEAR(std::fabs(thick->rtJukgu->anchoredPosition.x), 75, 0.2f);
    // The cue ball leaves at right angles to the line of centres, the object ball along it.
    const Vector3 g = cue->ballChecker->position();
    const Vector3 dep =
        cue->reflectBallSimpleLine->GetPosition(1) - cue->reflectBallSimpleLine->GetPosition(0);
    const Vector3 obj = cue->targetBallSimpleLine->GetPosition(1) - cue->targetBallSimpleLine->GetPosition(0);
    EXPECT_NEAR(Vector3::Dot(dep, obj), 0, 1e-3f);
    EXPECT_NEAR(Vector3::Dot(obj.Normalized(), (ball[2]->Position() - g).Normalized()), 1, 1e-4f);
    // The red ball's line takes the red's colour.
    EXPECT_FLOAT_EQ(cue->targetBallSimpleLine->startColor.r, 1);
    EXPECT_NEAR(cue->targetBallSimpleLine->startColor.a, 100 / 255.0f, 1e-5f);
}

TEST_F(GuideTest, ACushionAtFortyFiveDegreesMirrorsTheAimAndHidesThePanel) {
    Setup(0, 0, 45, 100, -10);
    const Vector3 a = cue->AimDirection();
    const Vector3 dep =
        cue->reflectBallSimpleLine->GetPosition(1) - cue->reflectBallSimpleLine->GetPosition(0);
    EXPECT_NEAR(dep.Magnitude(), 2, 1e-3f);
    EXPECT_NEAR(Vector3::Dot(dep, a), 0, 1e-3f);
    EXPECT_EQ(cue->targetBallSimpleLine->positionCount(), 0);
    EXPECT_FALSE(cue->m_thick->activeSelf());
    // The ghost touches the long cushion's nose.
    EXPECT_NEAR(cue->ballChecker->position().z, 5 - R, 0.02f);
}

TEST_F(GuideTest, TheGrowSkillSweepsWithTheLargerRadiusUntilTheEndOfTheShot) {
    Setup(-5, 0, 0, 5, 0);
    const float before = cue->ballChecker->position().x;
    cue->SetBallRadius(11);
    EXPECT_NEAR(cue->ballChecker->localScale().x, 0.242f, 1e-6f);
    const float r = ball[0]->sphere()->radius() * 11;
    EXPECT_NEAR(cue->ballChecker->position().x, 5 - R - r, 1e-3f);
    EXPECT_LT(cue->ballChecker->position().x, before);
    cue->ResetRadius();
    EXPECT_FLOAT_EQ(cue->cueBallRadius, cue->m_fOriginRadius);
    EXPECT_FLOAT_EQ(cue->ballChecker->localScale().x, 0.23f);
}

TEST_F(GuideTest, NothingWithinReachKeepsTheLastDistanceAndHideAllLinesEmptiesEverything) {
    Setup(-5, 0, 0, 5, 0);
    const float d = cue->cueBallCheckBallDistance;
    // A cloth one unit long gives a sweep of 1.2: the red is out of reach.
    engine::GameObject* shortCloth = engine::GameObject::Create("Short cloth");
    cue->clothSpace = &shortCloth->transform();
    cue->TryCalculateShot(true);
    EXPECT_NEAR(cue->ballChecker->position().x, -5 + d, 1e-3f);
    EXPECT_EQ(cue->cueBallSimpleLine->positionCount(), 2);
    EXPECT_EQ(cue->reflectBallSimpleLine->positionCount(), 0);
    EXPECT_EQ(cue->targetBallSimpleLine->positionCount(), 0);
    EXPECT_FALSE(cue->m_thick->activeSelf());
    EXPECT_FLOAT_EQ(cue->cueBallCheckBallDistance, d);

    cue->HideAllLines();
    EXPECT_EQ(cue->cueBallSimpleLine->positionCount(), 0);
    EXPECT_EQ(cue->ballChecker->position().y, 5000);
}

TEST_F(GuideTest, TheRedOnTheBlueSkinShowsTheBlueDisc) {
    ball[2]->m_iColorBall = 1;
    Setup(-5, 0, 0, 5, 0);
    EXPECT_EQ(thick->jukgu->color, thick->color[4]);
    EXPECT_EQ(thick->sugu->color, thick->color[0]);
}

TEST_F(GuideTest, TheDepartureLineTakesTheCueBallsColour) {
    Setup(-5, 0, 0, 5, 0);
    EXPECT_NEAR(cue->reflectBallSimpleLine->material->color.r, 149 / 255.0f, 1e-5f);
    cue->FindRedBall(&ball[1]->transform(), &ball[2]->transform());
    EXPECT_NEAR(cue->reflectBallSimpleLine->material->color.g, 171 / 255.0f, 1e-5f);
    EXPECT_EQ(cue->iCueBallType, 1);
}

}  // namespace
