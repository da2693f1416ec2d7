// A ball on the cloth: sliding into rolling, resting, drag.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/test_table.h"

using namespace engine;
using namespace engine::physics;
using namespace engine::physics::testing;

namespace {

// Speed of the cloth contact point: zero once the ball rolls.
float SlipSpeed(const Body* b) {
    // The contact point lies one radius straight under the centre, so its velocity is the ball's
    // plus what the spin adds there. The vertical part is dropped: only motion along the cloth is
    // slip.
    Vector3 slip = b->PointVelocity(b->Position() - Vector3{0, kBallRadius, 0});
    slip.y = 0;
    return slip.Magnitude();
}

struct SlideCase {
    float speed;
    float clothFriction;
    Vector3 direction;
};

class SlidingBall : public ::testing::TestWithParam<SlideCase> {};

// Friction at the contact slows the ball and spins it up until the two agree. For a solid sphere
// that leaves 5/7 of the launch speed, whatever the friction: 10 becomes about 7.14.
TEST_P(SlidingBall, StartsRollingAtFiveSeventhsOfItsSpeed) {
    const SlideCase& c = GetParam();
    Table t(TableSettings(), {c.clothFriction, 0});
    // The stroke at speed 40 slides about 26 units before it rolls; from x = -8 it would run into
    // the nose at x = 10.
    for (Collider* cushion : t.cushions) cushion->SetEnabled(false);  // open cloth: long strokes
    Body* ball = t.AddBall(-8, 0);
    ball->SetVelocity(c.direction.Normalized() * c.speed);
    // Combined friction (average with the ball's 0.05): sliding lasts 2 v0 / (7 mu g).
    const float mu = (c.clothFriction + 0.05f) / 2;
    // Slip falls at 7/2 mu g: mu g from the ball slowing, 5/2 mu g from its spin growing; 200 is
    // the table's gravity. Speed 10 on cloth 0.2 gives mu = 0.125 and 20 / 175 = 0.114 s.
    const float slideTime = 2 * c.speed / (7 * mu * 200);
    t.Run(slideTime * 0.5f);
    EXPECT_GT(SlipSpeed(ball), 0.1f * c.speed) << "still sliding half way";
    t.Run(slideTime * 0.5f + 0.01f);
    EXPECT_LT(SlipSpeed(ball), 1e-3f * c.speed) << "rolls once the slide is over";
    EXPECT_NEAR(ball->Velocity().Magnitude(), 5.0f / 7.0f * c.speed, 2e-3f * c.speed);
    const Vector3 v = ball->Velocity();
    EXPECT_NEAR(Vector3::Angle(v, c.direction), 0, 0.05f) << "a centre hit keeps its line";
    EXPECT_NEAR(ball->Position().y, kBallY, 1e-5f);
    // Rolling, it keeps its speed: the engine has no rolling resistance, drag is the owner's.
    t.Run(0.2f);
    EXPECT_NEAR(ball->Velocity().Magnitude(), 5.0f / 7.0f * c.speed, 2e-3f * c.speed);
}

INSTANTIATE_TEST_SUITE_P(Strokes, SlidingBall,
                         ::testing::Values(SlideCase{2, 0.2f, {1, 0, 0}}, SlideCase{10, 0.2f, {1, 0, 1}},
                                           SlideCase{25, 0.35f, {-0.3f, 0, 1}},
                                           SlideCase{40, 0.1f, {1, 0, -0.2f}}));

TEST(RollingBall, ClothNapSlowsItEvenlyToAStandstill) {
    PhysicsMaterial cloth{0.2f, 0};
    cloth.rollingFriction = 0.01f;
    Table t(TableSettings(), cloth);
    for (Collider* cushion : t.cushions) cushion->SetEnabled(false);
    Body* ball = t.AddBall(-8, 0);
    // At threshold 0 no energy is low enough for sleep, so the standstill checked below is the
    // brake's own work.
    ball->SetSleepThreshold(0);
    ball->SetVelocity({5, 0, 0});
    ball->SetAngularVelocity({0, 0, -5 / kBallRadius});
    // The brake alone takes 5/2 x 0.01 x 200 / r off the spin each second; friction shares that
    // loss with the speed, which drops by 5/7 x 0.01 x 200, about 1.43. The 0.01 counts whole, not
    // averaged with the ball's as sliding friction is.
    const float decel = 5.0f / 7.0f * 0.01f * 200;  // per second
    float elapsed = 0;
    for (float time : {0.5f, 1.5f, 3.0f}) {
        t.Run(time - elapsed);
        elapsed = time;
        EXPECT_NEAR(ball->Velocity().x, 5 - decel * time, 0.01f) << "at " << time << " s";
        EXPECT_LT(SlipSpeed(ball), 0.02f) << "still rolling";
    }
    // The stop comes at 5 / 1.43 = 3.5 s and this runs to 4 s: RollingBrake takes off no more than
    // the roll that is left, so the ball must stay put.
    t.Run(1.0f);
    EXPECT_NEAR(ball->Velocity().x, 0, 1e-3f) << "stops";
    EXPECT_GE(ball->Velocity().x, -1e-4f) << "and does not roll back";
}

// The cloth's surface changed under a ball already rolling on it takes hold at once.
TEST(RollingBall, FeelsTheClothChangeUnderIt) {
    PhysicsMaterial cloth{0.2f, 0};
    cloth.rollingFriction = 0.01f;
    Table t(TableSettings(), cloth);
    Body* ball = t.AddBall(-8, 0);
    ball->SetVelocity({5, 0, 0});
    ball->SetAngularVelocity({0, 0, -5 / kBallRadius});
    t.Run(0.5f);
    const float before = ball->Velocity().x;
    cloth.rollingFriction = 0.03f;
    // ReportAndKeep can hold a lone ball's plane contact over between steps, frictions included;
    // the new material has to reach that stored contact too.
    t.cloth->SetMaterial(cloth);
    t.Run(0.5f);
    const float decel = 5.0f / 7.0f * 0.03f * 200;
    EXPECT_NEAR(ball->Velocity().x, before - decel * 0.5f, 0.02f);
}

TEST(RollingBall, TurnsVisiblyAboutTheAxisAcrossItsPath) {
    Table t;
    Body* ball = t.AddBall(-8, 0);
    ball->SetVelocity({5, 0, 0});
    ball->SetAngularVelocity({0, 0, -5 / kBallRadius});  // rolling along +x
    const Quaternion start = ball->Rotation();
    t.Run(0.1f);
    // 0.5 units of path turn the ball by 0.5 / r radians about -z.
    float expected = 0.5f / kBallRadius * Mathf::Rad2Deg;
    float turned = Quaternion::Angle(start, ball->Rotation());
    EXPECT_NEAR(
        turned,
        std::fmod(expected, 360.0f) > 180 ? 360 - std::fmod(expected, 360.0f) : std::fmod(expected, 360.0f),
        1.0f);
    // The angle has no sign, so a ball turning backwards would pass the check above. Where its top
    // went tells the direction: about 132 degrees over, towards +x.
    Vector3 top = ball->Rotation() * Vector3::up();
    Vector3 expectedTop = Quaternion::AngleAxis(-expected, Vector3::forward()) * Vector3::up();
    EXPECT_LT(Vector3::Angle(top, expectedTop), 1.0f);
}

TEST(RestingBall, StaysAtItsHeightForAMinute) {
    for (float sleep : {0.15f, 0.0f}) {
        WorldSettings s = TableSettings();
        s.sleepThreshold = sleep;  // 0: never sleeps, so the solver itself must hold it
        Table t(s);
        Body* ball = t.AddBall(1, 2);
        Body* other = t.AddBall(1 + 2 * kBallRadius, 2);  // touching, resting side by side
        float worst = 0;
        for (int i = 0; i < 60000; ++i) {
            t.world.Step(0.001f);
            // The worst of all steps is kept, so a hop that settles again fails as surely as a
            // slow sink.
            worst = std::fmax(worst, std::fabs(ball->Position().y - kBallY));
            worst = std::fmax(worst, std::fabs(other->Position().y - kBallY));
        }
        EXPECT_LT(worst, 1e-5f) << "sleep threshold " << sleep;
        EXPECT_NEAR(ball->Position().x, 1, 1e-5f);
        EXPECT_NEAR(other->Position().x, 1 + 2 * kBallRadius, 1e-5f);
        EXPECT_EQ(ball->IsSleeping(), sleep > 0);
    }
}

TEST(Drag, DividesVelocityByOnePlusStepTimesDrag) {
    WorldSettings s = TableSettings();
    s.gravity = {};
    PhysicsWorld w(s);
    Body* b =
        w.CreateBody({.velocity = {3, 0, -4}, .angularVelocity = {0, 6, 0}, .drag = 0.7f, .angularDrag = 2});
    w.AddSphere(b, 0.2f);
    for (int i = 0; i < 1000; ++i) w.Step(0.001f);
    // Speed 5 is divided by 1.0007 a step, down to about 2.4835. A smooth exp(-0.7) decay would
    // give 2.4829, outside the tolerance, so the per-step form itself is tested.
    EXPECT_NEAR(b->Velocity().Magnitude(), 5 / std::pow(1 + 0.001f * 0.7f, 1000.0f), 1e-4f);
    EXPECT_NEAR(b->AngularVelocity().y, 6 / std::pow(1 + 0.001f * 2, 1000.0f), 1e-4f);
}

}  // namespace
