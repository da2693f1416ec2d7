// What the cloth and the cushions add to a plain contact: spin about the vertical wearing off, a bounce that
// keeps less of a hard hit and more of a gentle one, a grip that builds with the blow, and walls that a ball
// cannot ride up onto.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/test_table.h"

using namespace engine;
using namespace engine::physics;
using namespace engine::physics::testing;

namespace {

struct SpinCase {
    const char* what;
    float spinningFriction;
    Vector3 velocity;  // the ball rolls with it (or rests)
    float spin;        // about the vertical, rad/s
    float after;       // seconds
    float lo, hi;      // spin left, as a share
};

class SpinningFriction : public ::testing::TestWithParam<SpinCase> {};

// Spin about the normal falls evenly, at 5/2 x spinningFriction x g / r, never past zero, and rolling or
// resting makes no difference to it.
TEST_P(SpinningFriction, WearsSideSpinOffEvenly) {
    const SpinCase& c = GetParam();
    PhysicsMaterial cloth{0.2f, 0};
    cloth.spinningFriction = c.spinningFriction;
    Table t(TableSettings(), cloth);
    for (Collider* cushion : t.cushions) cushion->SetEnabled(false);
    Body* ball = t.AddBall(-8, 0);
    ball->SetVelocity(c.velocity);
    ball->SetAngularVelocity(Vector3::Cross(Vector3::up(), c.velocity) / kBallRadius + Vector3{0, c.spin, 0});
    t.Run(c.after);
    const float left = ball->AngularVelocity().y / c.spin;
    EXPECT_GE(left, c.lo) << c.what;
    EXPECT_LE(left, c.hi) << c.what;
    // Rolling stays rolling: the spin's brake is about the normal only.
    const Vector3 roll = Vector3::Cross(Vector3::up(), ball->Velocity()) / kBallRadius;
    EXPECT_NEAR(ball->AngularVelocity().x, roll.x, 1e-3f) << c.what;
    EXPECT_NEAR(ball->AngularVelocity().z, roll.z, 1e-3f) << c.what;
}

// 2.5 x 0.005 x 200 / 0.2165 = 11.5 rad/s^2.
INSTANTIATE_TEST_SUITE_P(
    Cloth, SpinningFriction,
    ::testing::Values(SpinCase{"none: the spin stays", 0, {5, 0, 0}, 40, 1, 0.999f, 1.0f},
                      SpinCase{"rolling, 1 s", 0.005f, {5, 0, 0}, 40, 1, 0.70f, 0.73f},
                      SpinCase{"resting, 1 s, other way", 0.005f, {0, 0, 0}, -40, 1, 0.70f, 0.73f},
                      SpinCase{"worn off, not reversed", 0.005f, {3, 0, 2}, 10, 2, 0, 0}));

// A ball thrown at a wall (straight at it, or along z as well) in the middle of its face, without gravity:
// its velocity after the bounce.
Vector3 AfterWall(const PhysicsMaterial& cushion, float speed, float along = 0, float ballBounce = -1) {
    Table t(Weightless(), {0.2f, 0}, cushion);
    const float bounce = ballBounce < 0 ? cushion.bounciness : ballBounce;
    Body* ball = t.AddBall(9, 0, 1, {.dynamicFriction = cushion.dynamicFriction, .bounciness = bounce});
    ball->SetPosition({9, kClothY + kNoseHeight + 0.5f, 0});  // the box's middle: a flat face
    ball->SetVelocity({speed, 0, along});
    t.Run(0.8f / speed + 0.01f);
    return ball->Velocity();
}
// The speed a ball thrown straight at a wall of the given bounce and fall-off keeps (the pair bounces with
// the wall's bounce; the ball's own, livelier, is the most a slow hit can have).
float KeptHeadOn(float bounce, float falloff, float speed, float slowBounce = 0, float knee = 1) {
    PhysicsMaterial cushion{0, bounce};
    cushion.bounceCombine = CombineMode::Minimum;
    cushion.bounceFalloff = falloff;
    cushion.slowBounce = slowBounce;
    cushion.bounceKnee = knee;
    return -AfterWall(cushion, speed, 0, 0.95f).x / speed;
}

TEST(BounceFalloff, KeepsLessOfAHarderHitSmoothly) {
    struct Case {
        float falloff, speed, kept;
    } cases[] = {
        {0, 5, 0.8f},
        {0, 40, 0.8f},  // without it, the same at every speed
        {0.01f, 5, 0.8f / 1.05f},
        {0.01f, 40, 0.8f / 1.4f},  // bounce / (1 + falloff x closing speed)
    };
    for (const Case& c : cases)
        EXPECT_NEAR(KeptHeadOn(0.8f, c.falloff, c.speed), c.kept, 2e-3f) << c.falloff << " at " << c.speed;
    float last = 1;
    for (float v = 2; v <= 60; v += 2) {
        const float kept = KeptHeadOn(0.8f, 0.01f, v);
        EXPECT_LT(kept, last) << "falls all along, at " << v;
        EXPECT_GT(kept, 0) << v;
        last = kept;
    }
}

// A gentle hit bounces livelier: the extra bounce is whole at a touch, never past the ball's own bounce, and
// gone by twice the knee, and the speed kept still falls all along.
TEST(SlowBounce, AGentleHitKeepsMore) {
    struct Case {
        float speed, kept;
    } cases[] = {
        {0.5f, 0.95f},                               // 0.8 + 0.3 x 0.94, held at the ball's 0.95
        {2, 0.8f / 1.02f + 0.3f * std::exp(-1.0f)},  // at the knee
        {4, 0.8f / 1.04f + 0.3f * std::exp(-4.0f)},  // twice it: almost the plain curve
        {20, 0.8f / 1.2f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(KeptHeadOn(0.8f, 0.01f, c.speed, 0.3f, 2), c.kept, 3e-3f) << "at " << c.speed;
    float last = 1.01f;
    for (float v = 1; v <= 40; v += 1) {
        const float kept = KeptHeadOn(0.8f, 0.01f, v, 0.3f, 2);
        EXPECT_LE(kept, last) << "falls all along, at " << v;
        last = kept;
    }
}

// The grip builds with the blow: a ball meeting a rough wall slowly and at a slant keeps more of its speed
// along it than with full grip; a hard one loses the same share either way.
TEST(GripSpeed, ASlowSlantingHitSlipsAlongTheWall) {
    PhysicsMaterial full{0.3f, 0.8f};
    PhysicsMaterial building = full;
    building.gripSpeed = 3;
    for (float speed : {1.5f, 30.0f}) {
        const float keptFull = AfterWall(full, speed, speed).z / speed;
        const float keptBuilding = AfterWall(building, speed, speed).z / speed;
        EXPECT_LT(keptFull, 0.95f) << "the wall's friction takes some at " << speed;
        if (speed < 3)
            EXPECT_GT(keptBuilding, keptFull + 0.05f) << "a slow hit slips";
        else
            EXPECT_NEAR(keptBuilding, keptFull, 1e-3f) << "a hard hit is held fully";
        EXPECT_NEAR(-AfterWall(building, speed, speed).x, -AfterWall(full, speed, speed).x, 1e-3f)
            << "the bounce is the same";
    }
}

// A ball flying into the top edge of a cushion box from the playing side, its centre a little above the
// edge: a plain box's edge throws it up and over; a wall only sends it back, and it falls onto the cloth
// side.
TEST(Wall, NeverLiftsABallOntoItsTop) {
    const float top = kClothY + kNoseHeight + 1;  // the test table's cushions are 1 tall
    const float startY = top + 0.5f * kBallRadius;
    for (bool wall : {false, true}) {
        PhysicsMaterial cushion{0.2f, 0.8f};
        cushion.wall = wall;
        Table t(TableSettings(), {0.2f, 0}, cushion);
        Body* ball = t.AddBall(0, 0);
        ball->SetPosition({0, startY, 5 - 1.0f * kBallRadius});
        ball->SetVelocity({0, 1, 8});
        float highest = 0;
        for (int i = 0; i < 600; ++i) {
            t.world.Step(0.001f);
            highest = std::max(highest, ball->Position().y);
        }
        const float rise = (highest - startY) / kBallRadius;
        if (wall) {
            EXPECT_LT(rise, 0.02f) << "no lift beyond its own (1/s)";
            EXPECT_LT(ball->Position().z, 5 - kBallRadius) << "back on the cloth side";
            EXPECT_NEAR(ball->Position().y, kBallY, 1e-3f) << "and on the cloth";
        } else {
            EXPECT_GT(rise, 0.2f) << "the plain edge lifts it (what the wall is for)";
        }
    }
}

}  // namespace
