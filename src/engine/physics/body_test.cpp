// A body's own settings: force modes, limits, frozen axes, kinematic, sleep, and bad values.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/test_table.h"

using namespace engine;
using namespace engine::physics;
using namespace engine::physics::testing;

namespace {

// One force mode with its expected effect. atOnce tells whether the linear velocity must already
// show before the world steps.
struct ModeCase {
    ForceMode mode;
    bool atOnce;
    float perUnit;  // velocity change per unit of vector for a body of mass 2, after one step of 0.01
};

class ForceModes : public ::testing::TestWithParam<ModeCase> {};

// Reads the velocity before a step, after one and after two, which tells instant modes from spread
// ones and shows that a pushed body does not keep accelerating.
TEST_P(ForceModes, ChangeVelocityAsNamed) {
    const ModeCase& c = GetParam();
    PhysicsWorld w(Weightless());
    // No angular drag and a high spin limit, so that nothing but the torque shapes the result.
    Body* b = w.CreateBody({.mass = 2, .angularDrag = 0, .maxAngularVelocity = 1000});
    w.AddSphere(b, 0.5f);  // inertia 0.4 * 2 * 0.25 = 0.2
    b->AddForce({3, 0, 0}, c.mode);
    b->AddTorque({0, 0.6f, 0}, c.mode);
    EXPECT_FLOAT_EQ(b->Velocity().x, c.atOnce ? 3 * c.perUnit : 0);
    w.Step(0.01f);
    EXPECT_FLOAT_EQ(b->Velocity().x, 3 * c.perUnit);
    // Swaps the mass of 2 for the inertia of 0.2. For Force that is 0.005 * 2 / 0.2 = 0.05, and
    // the torque of 0.6 then gives a spin of 0.03.
    float angularPerUnit = c.perUnit * 2 / 0.2f;  // the same mode with inertia in place of mass
    if (c.mode == ForceMode::VelocityChange || c.mode == ForceMode::Acceleration) angularPerUnit = c.perUnit;
    EXPECT_FLOAT_EQ(b->AngularVelocity().y, 0.6f * angularPerUnit);
    w.Step(0.01f);
    EXPECT_FLOAT_EQ(b->Velocity().x, 3 * c.perUnit) << "forces last one step";
}

// With a push of 3 the four modes should end at speeds of 0.015, 0.03, 1.5 and 3.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ModeCase{ForceMode::Force, false, 0.01f / 2},
                                           ModeCase{ForceMode::Acceleration, false, 0.01f},
                                           ModeCase{ForceMode::Impulse, true, 1.0f / 2},
                                           ModeCase{ForceMode::VelocityChange, true, 1.0f}));

// No step is run: an impulse must show in both velocities as soon as the call returns.
TEST(Body, ImpulseAtAPointSpinsTheBall) {
    PhysicsWorld w(Weightless());
    Body* b = w.CreateBody({.mass = 1, .maxAngularVelocity = 300});
    w.AddSphere(b, kBallRadius);
    // A stroke above the centre: forward speed and top spin (rotation about -z... for +x travel).
    Vector3 point = b->Position() + Vector3{-kBallRadius * 0.8f, kBallRadius * 0.6f, 0};
    b->AddForceAtPosition({9, 0, 0}, point, ForceMode::Impulse);
    const float inertia = 0.4f * kBallRadius * kBallRadius;
    EXPECT_FLOAT_EQ(b->Velocity().x, 9);
    // The cross product leaves only z: minus the height of the point times the force. The part of
    // the offset along the force adds no spin.
    EXPECT_NEAR(b->AngularVelocity().z, -kBallRadius * 0.6f * 9 / inertia, 1e-3f);
    EXPECT_FLOAT_EQ(b->AngularVelocity().x, 0);
}

// The setter stores the spin uncapped and the step limits it. The length of (0, 500, 400) is about
// 640, so both parts shrink by about 0.47 and their ratio stays 1.25.
TEST(Body, AngularVelocityIsCappedAtItsMaximum) {
    PhysicsWorld w(Weightless());
    Body* b = w.CreateBody({.angularDrag = 0, .maxAngularVelocity = 300});
    w.AddSphere(b, kBallRadius);
    b->SetAngularVelocity({0, 500, 400});
    w.Step(0.001f);
    EXPECT_NEAR(b->AngularVelocity().Magnitude(), 300, 1e-3f);
    EXPECT_NEAR(b->AngularVelocity().y / b->AngularVelocity().z, 500.0f / 400.0f, 1e-5f) << "keeps its axis";
}

TEST(Body, FrozenAxesHoldAgainstGravityForcesAndContacts) {
    Table t;
    Body* held = t.AddBall(0, 0);
    held->SetPosition({0, kBallY + 0.5f, 0});  // lifted, height frozen: must not fall
    held->SetConstraints(kFreezePositionY | kFreezeRotation);
    // The upward impulse and the torque below act on frozen axes and must vanish. The sideways
    // change is free: a speed of 2 for 0.5 s moves the ball by 1.
    held->AddForce({0, 50, 0}, ForceMode::Impulse);
    held->AddForce({2, 0, 0}, ForceMode::VelocityChange);
    held->AddTorque({0, 5, 0}, ForceMode::VelocityChange);
    t.Run(0.5f);
    EXPECT_FLOAT_EQ(held->Position().y, kBallY + 0.5f);
    EXPECT_NEAR(held->Position().x, 1.0f, 1e-4f);
    EXPECT_EQ(held->AngularVelocity(), Vector3{});

    // A frozen ball in the path of another behaves as a wall along its frozen axes only.
    Table u;
    // Height stays free here, so the last check shows that the blow does not lift the ball off its
    // rest.
    Body* wall = u.AddBall(0, 0);
    wall->SetConstraints(kFreezePositionX | kFreezePositionZ);
    Body* mover = u.AddBall(-1, 0);
    mover->SetVelocity({5, 0, 0});
    u.Run(0.5f);
    EXPECT_FLOAT_EQ(wall->Position().x, 0);
    EXPECT_LT(mover->Velocity().x, 0) << "bounced off";
    EXPECT_NEAR(wall->Position().y, kBallY, 1e-5f);
}

TEST(Body, KinematicBodiesIgnoreForcesAndPushWithoutGivingWay) {
    Table t;
    Body* k = t.AddBall(0, 0);
    // Given a velocity first, so that the switch has something to clear.
    k->SetVelocity({1, 0, 0});
    k->SetKinematic(true);
    EXPECT_EQ(k->Velocity(), Vector3{}) << "switching zeroes the velocity";
    k->AddForce({10, 0, 0}, ForceMode::Impulse);
    k->SetPosition({0, kBallY + 0.3f, 0});  // held above the cloth: no gravity for it
    Body* mover = t.AddBall(-1, 0);
    mover->SetPosition({-1, kBallY + 0.3f, 0});
    // Without gravity the mover stays at the height of the raised ball and meets it head on.
    mover->SetUseGravity(false);
    mover->SetVelocity({4, 0, 0});
    t.Run(0.5f);
    EXPECT_EQ(k->Position(), (Vector3{0, kBallY + 0.3f, 0}));
    // The kinematic ball takes up no motion, so the mover comes back with 95% of its speed: 3.8
    // out of 4.
    EXPECT_NEAR(mover->Velocity().x, -4 * 0.95f, 1e-3f);
    k->SetKinematic(false);
    t.Run(0.2f);
    EXPECT_LT(k->Position().y, kBallY + 0.1f) << "dynamic again, it falls";
}

TEST(Body, OverlapIsRemovedNoFasterThanTheDepenetrationLimit) {
    PhysicsWorld w(Weightless());
    Body* a = w.CreateBody({.position = {0, 0, 0}, .maxDepenetrationVelocity = 20});
    Body* b = w.CreateBody({.position = {0.1f, 0, 0}, .maxDepenetrationVelocity = 20});
    w.AddSphere(a, kBallRadius);
    w.AddSphere(b, kBallRadius);
    float gap = 0.1f;
    for (int i = 0; i < 100; ++i) {
        w.Step(0.001f);
        float now = b->Position().x - a->Position().x;
        // Each ball may be moved at up to 20, so the gap can grow by 2 * 20 * 0.001 = 0.04 in a
        // step, plus a little for rounding.
        EXPECT_LE(now - gap, 2 * 20 * 0.001f + 1e-6f);
        gap = now;
    }
    EXPECT_NEAR(gap, 2 * kBallRadius, 1e-4f) << "pushed apart";
    // The correction shifts positions only. Speed left over would make the balls drift on after
    // they part.
    EXPECT_EQ(a->Velocity(), Vector3{}) << "without being given speed";
    EXPECT_EQ(b->Velocity(), Vector3{});
}

TEST(Sleep, ABallBelowTheThresholdSleepsAfterTheTimeToSleepAndWakesWhenStruck) {
    Table t;
    Body* rest = t.AddBall(2, 0);
    rest->SetVelocity({0.3f, 0, 0});  // 0.5 * 0.09 = 0.045 below 0.15
    // The checks at 0.39 s and 0.41 s close in on the time to sleep from both sides.
    t.Run(0.39f);
    EXPECT_FALSE(rest->IsSleeping());
    t.Run(0.02f);
    EXPECT_TRUE(rest->IsSleeping());
    EXPECT_EQ(rest->Velocity(), Vector3{});
    const Vector3 where = rest->Position();
    t.Run(1.0f);
    EXPECT_EQ(rest->Position(), where) << "a sleeper does not move";

    Body* cue = t.AddBall(0, 0);
    cue->SetVelocity({8, 0, 0});
    bool wokeInTheBlow = false;
    // Covers up to 0.4 s, while 2 units at a speed of 8 take about 0.25 s. Being awake and fast
    // must hold after the same step, and the loop stops there, before the ball can slow down.
    for (int i = 0; i < 400 && !wokeInTheBlow; ++i) {
        t.world.Step(0.001f);
        wokeInTheBlow = !rest->IsSleeping() && rest->Velocity().x > 5;
    }
    EXPECT_TRUE(wokeInTheBlow) << "a struck sleeper takes the blow at once";
}

TEST(Sleep, EvenASlowBallPushesASleeperInsteadOfBouncingOffIt) {
    Table t;
    Body* sleeper = t.AddBall(0, 0);
    t.Run(0.5f);
    ASSERT_TRUE(sleeper->IsSleeping());
    Body* slow = t.AddBall(-0.5f, 0);  // meets it within 0.2 s, before it could sleep
    slow->SetVelocity({0.4f, 0, 0});   // below the sleep energy: it would fall asleep itself in a while
    // The spin that matches the speed: the ball's lowest point is at rest, so it rolls without
    // sliding.
    slow->SetAngularVelocity({0, 0, -0.4f / kBallRadius});
    t.Run(0.3f);
    EXPECT_GT(sleeper->Position().x, 0.02f) << "pushed on";
    EXPECT_GE(slow->Velocity().x, 0) << "not sent back as from a wall";

    // Resting against a sleeper does not wake it.
    Table u;
    Body* a = u.AddBall(0, 0);
    // Centres exactly two radii apart, so the balls touch without overlapping.
    Body* b = u.AddBall(2 * kBallRadius, 0);
    u.Run(1.0f);
    EXPECT_TRUE(a->IsSleeping());
    EXPECT_TRUE(b->IsSleeping());
    a->WakeUp();
    // Long enough for the woken ball to fall asleep a second time.
    u.Run(0.45f);
    EXPECT_TRUE(a->IsSleeping()) << "falls asleep again";
    EXPECT_TRUE(b->IsSleeping()) << "never woken by a neighbour that only rests";
}

TEST(Sleep, SleepWakeUpAndForcesByHand) {
    Table t;
    Body* b = t.AddBall(0, 0);
    // Far too fast to fall asleep unaided, so only the call to Sleep can explain what follows.
    b->SetVelocity({20, 0, 0});
    b->Sleep();
    EXPECT_TRUE(b->IsSleeping());
    EXPECT_EQ(b->Velocity(), Vector3{});
    t.Run(0.1f);
    EXPECT_TRUE(b->IsSleeping());
    b->WakeUp();
    EXPECT_FALSE(b->IsSleeping());
    b->Sleep();
    b->AddForce({1, 0, 0}, ForceMode::Impulse);
    EXPECT_FALSE(b->IsSleeping()) << "a force wakes";
    b->Sleep();
    b->SetVelocity({});
    EXPECT_TRUE(b->IsSleeping()) << "a zero velocity does not";
    EXPECT_NEAR(b->KineticEnergyPerMass(), 0, 0);
    b->SetVelocity({0, 0, 2});
    b->SetAngularVelocity({2 / kBallRadius, 0, 0});
    // The radius cancels: the spin term is 0.4 * r^2 * (2 / r)^2 = 1.6, so the energy is 0.5 * (4
    // + 1.6) = 2.8.
    EXPECT_NEAR(b->KineticEnergyPerMass(), 0.5f * (4 + 0.4f * 4), 1e-5f) << "mass-normalised, with the spin";
}

// Sends bad input through the body, its collider and the world, then reads the old values back to
// show that a refused call left no trace.
TEST(Body, BadValuesAreRefusedAndChangeNothing) {
    PhysicsWorld w;
    Body* b = w.CreateBody({.mass = 2});
    Collider* c = w.AddSphere(b, 0.3f);
    EXPECT_THROW(b->SetMass(0), std::invalid_argument);
    EXPECT_THROW(b->SetMass(NAN), std::invalid_argument);
    EXPECT_THROW(b->SetDrag(-1), std::invalid_argument);
    EXPECT_THROW(b->AddForce({INFINITY, 0, 0}), std::invalid_argument);
    EXPECT_THROW(b->SetVelocity({0, NAN, 0}), std::invalid_argument);
    EXPECT_THROW(c->SetRadius(-0.1f), std::invalid_argument);
    // The first layer past the end of the range 0..31.
    EXPECT_THROW(c->SetLayer(32), std::invalid_argument);
    EXPECT_THROW(w.CreateBody({.mass = -1}), std::invalid_argument);
    EXPECT_THROW(w.AddStaticPlane({0, 0, 0}, 1), std::invalid_argument);
    EXPECT_THROW(w.AddStaticBox({}, {-1, 1, 1}), std::invalid_argument);
    EXPECT_THROW(w.Step(-0.001f), std::invalid_argument);
    EXPECT_THROW(w.Step(NAN), std::invalid_argument);
    b->SetVelocity({1, 0, 0});
    // A step of 0 is allowed, unlike a negative one, and must not move a body that has a velocity.
    w.Step(0);  // a paused game's step
    EXPECT_EQ(b->Position(), Vector3{});
    WorldSettings s;
    s.velocityIterations = 0;
    EXPECT_THROW(w.SetSettings(s), std::invalid_argument);
    PhysicsWorld other;
    EXPECT_THROW(other.AddSphere(b, 1), std::invalid_argument) << "a body of another world";
    EXPECT_THROW(other.DestroyBody(b), std::invalid_argument);
    EXPECT_FLOAT_EQ(b->Mass(), 2);
    EXPECT_FLOAT_EQ(c->Radius(), 0.3f);
    // The refused CreateBody must not leave a half-made body in the list.
    EXPECT_EQ(w.Bodies().size(), 1u);
    EXPECT_EQ(w.Settings().velocityIterations, WorldSettings{}.velocityIterations);
    w.Step(0.01f);
}

}  // namespace
