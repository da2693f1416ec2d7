// Balls against balls and cushions: momentum, bounce, energy, speed limits of the geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/physics/test_table.h"

using namespace engine;
using namespace engine::physics;
using namespace engine::physics::testing;

namespace {

// Without angular drag, and with no friction unless asked for, a collision acts along the contact
// normal alone, so the tests can work out the expected velocities by hand.
Body* FreeBall(PhysicsWorld& w, Vector3 at, Vector3 v, float mass, float bounciness, float friction = 0) {
    Body* b = w.CreateBody(
        {.position = at, .velocity = v, .mass = mass, .angularDrag = 0, .maxAngularVelocity = 300});
    w.AddSphere(b, kBallRadius, {.material = {.dynamicFriction = friction, .bounciness = bounciness}});
    return b;
}

struct HeadOnCase {
    float bounciness;
    float massA, massB;
    float speed;
};

class HeadOn : public ::testing::TestWithParam<HeadOnCase> {};

// Two balls on one line, the second at rest. Momentum and bounciness together settle both final
// speeds: masses 2 and 1, speed 7 and bounciness 0.5 must part at 3.5, which with a momentum of 14
// leaves 3.5 for the first ball and 7 for the second.
TEST_P(HeadOn, ConservesMomentumAndSeparatesAtBouncinessTimesClosingSpeed) {
    const HeadOnCase& c = GetParam();
    PhysicsWorld w(Weightless());
    // Start a fraction of a step's travel apart so that the meeting falls inside a step.
    Body* a = FreeBall(w, {0, 1, 0}, {c.speed, 0, 0}, c.massA, c.bounciness);
    // The gap between the surfaces is 0.3 plus 0.37 of a step's travel. At speed 3 a step covers
    // 0.003, so the balls meet 0.37 of the way through step 101, not on a step boundary.
    Body* b = FreeBall(w, {2 * kBallRadius + 0.3f + c.speed * 0.00037f, 1, 0}, {}, c.massB, c.bounciness);
    const float momentum = c.massA * c.speed;
    // Checked after each step rather than once at the end, so a failure names the step in which
    // momentum was lost. The tolerance is relative, since the cases run from speed 3 to 120.
    for (int i = 0; i < 2000; ++i) {
        w.Step(0.001f);
        float p = c.massA * a->Velocity().x + c.massB * b->Velocity().x;
        ASSERT_NEAR(p, momentum, 1e-5f * momentum) << "step " << i;
    }
    EXPECT_NEAR(b->Velocity().x - a->Velocity().x, c.bounciness * c.speed, 1e-4f * c.speed);
    EXPECT_FLOAT_EQ(a->Velocity().y, 0);
    EXPECT_FLOAT_EQ(b->Velocity().z, 0);
    // With equal masses and full bounciness the first ball stops and the second takes over its
    // whole speed.
    if (c.bounciness == 1 && c.massA == c.massB) {
        EXPECT_NEAR(a->Velocity().x, 0, 1e-4f * c.speed) << "equal balls exchange velocities";
        EXPECT_NEAR(b->Velocity().x, c.speed, 1e-4f * c.speed);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadOn,
                         ::testing::Values(HeadOnCase{1, 1, 1, 3}, HeadOnCase{1, 1, 1, 120},
                                           HeadOnCase{0.95f, 1, 1, 10}, HeadOnCase{0.5f, 2, 1, 7},
                                           HeadOnCase{0, 1, 3, 5}, HeadOnCase{1, 0.17f, 1, 40}));

TEST(BallContact, CutShotSendsTheObjectBallAlongTheLineOfCentres) {
    // The object ball leaves along the line of centres at the moment of contact, whatever the speed.
    for (float speed : {2.0f, 30.0f, 150.0f}) {
        PhysicsWorld w(Weightless());
        // At contact the centres are two radii apart and differ by one radius in z, so the line of
        // centres makes asin(1/2) = 30 degrees with the path.
        const float offset = kBallRadius;  // half-ball hit: 30 degrees
        Body* a = FreeBall(w, {0, 1, offset}, {speed, 0, 0}, 1, 1);
        Body* b = FreeBall(w, {1.3f, 1, 0}, {}, 1, 1);
        for (int i = 0; i < 1000; ++i) w.Step(0.001f);
        // The struck ball starts on the -z side of the other's path and is driven further that
        // way, hence the minus sign.
        float angle = std::atan2(-b->Velocity().z, b->Velocity().x) * Mathf::Rad2Deg;
        EXPECT_NEAR(angle, 30.0f, 0.05f) << "speed " << speed;
        // The first ball gives up its whole velocity along the line of centres and keeps the part
        // across it, which is at right angles to where the second ball goes.
        EXPECT_NEAR(Vector3::Angle(a->Velocity(), b->Velocity()), 90.0f, 0.05f)
            << "equal elastic balls part square";
    }
}

TEST(BoxContact, ATurnedBoxSendsTheBallOffAlongItsFaceNormal) {
    PhysicsWorld w(Weightless());
    w.AddStaticBox({3, 1, 0}, {1, 1, 1}, Quaternion::Euler(0, 45, 0),
                   {.material = {.dynamicFriction = 0, .bounciness = 1}});
    // Aimed at the middle of the face whose normal is (-1, 0, 1) / sqrt 2.
    const Vector3 faceCentre = Vector3{3, 1, 0} + Quaternion::Euler(0, 45, 0) * Vector3{-1, 0, 0};
    Body* b = FreeBall(w, faceCentre - Vector3{2, 0, 0}, {20, 0, 0}, 1, 1);
    for (int i = 0; i < 300; ++i) w.Step(0.001f);
    EXPECT_NEAR(b->Velocity().x, 0, 1e-3f);
    EXPECT_NEAR(b->Velocity().z, 20, 1e-3f);
    EXPECT_NEAR(b->Velocity().y, 0, 1e-5f);
}

// Guards the kept list of nearby scenery, once for a box that existed far away and once for a box
// that is new to the world.
TEST(BoxContact, SceneryMovedOrAddedInFrontOfARollingBallStopsIt) {
    for (bool add : {false, true}) {
        Table t;
        for (Collider* cushion : t.cushions) cushion->SetEnabled(false);
        Collider* far = add ? nullptr : t.world.AddStaticBox({0, kBallY, 100}, {0.5f, 0.5f, 0.5f});
        Body* ball = t.AddBall(-8, 0);
        ball->SetVelocity({1, 0, 0});
        // Natural roll: moving along +x at speed 1 means turning about -z at 1 / radius, so the
        // cloth neither speeds the ball up nor slows it through sliding.
        ball->SetAngularVelocity({0, 0, -1 / kBallRadius});
        // Gives the ball time to look up its surroundings and settle into rolling before the wall
        // appears. A wall placed earlier would be found by the first search and prove nothing.
        t.Run(0.1f);
        // Right in front: met long before the ball has gone far enough to look around again on its own.
        const float face = ball->Position().x + kBallRadius + 0.05f;
        const Vector3 wall{face + 0.2f, kBallY, 0};
        if (add)
            t.world.AddStaticBox(wall, {0.2f, 0.5f, 2}, {}, {.material = {0.2f, 0.5f}});
        else
            far->SetBox(wall, {0.2f, 0.5f, 2}, {});
        float farthest = -100;
        for (int i = 0; i < 500; ++i) {
            t.world.Step(0.001f);
            farthest = std::fmax(farthest, ball->Position().x);
        }
        // The centre may come no nearer to the face than one radius, give or take 1e-4. The second
        // check rules out a ball that stopped short for another reason.
        EXPECT_LT(farthest, face - kBallRadius + 1e-4f)
            << (add ? "added" : "moved") << ": stopped at the face";
        EXPECT_GT(farthest, face - kBallRadius - 1e-3f) << (add ? "added" : "moved") << ": and reached it";
    }
}

// What a ball knows of the scenery near it is kept between steps: any change to that scenery must still
// count from the very next step.
TEST(SceneryChange, TakesEffectAtTheNextStep) {
    struct Case {
        const char* name;
        void (*change)(Table&);
        bool falls;  // through the cloth; otherwise it slides on without turning
    };
    const Case cases[] = {
        {"cloth disabled", [](Table& t) { t.cloth->SetEnabled(false); }, true},
        {"cloth made a trigger", [](Table& t) { t.cloth->SetTrigger(true); }, true},
        {"cloth's layer ignored", [](Table& t) { t.world.IgnoreLayerCollision(8, 9); }, true},
        {"cloth moved to another layer",
         [](Table& t) {
             // The rule between layers 8 and 3 changes nothing while the cloth is elsewhere, so it
             // is the move to layer 3 that has to be noticed.
             t.world.IgnoreLayerCollision(8, 3);
             t.cloth->SetLayer(3);
         },
         true},
        {"cloth made frictionless",
         [](Table& t) {
             // The pair's friction has to come out as 0 although the ball's own is not touched,
             // hence the minimum mode beside the zero.
             t.cloth->SetMaterial({.dynamicFriction = 0, .frictionCombine = CombineMode::Minimum});
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Table t;
        Body* ball = t.AddBall(0, 0);
        ball->SetSleepThreshold(0);
        t.Run(0.05f);  // settled on the cloth, its scenery looked up
        k.change(t);
        ball->SetVelocity({2, 0, 0});
        // Moving at speed 2 without spin, the ball slides. Friction would start to turn it at
        // once, so a spin still near zero shows that the friction is gone.
        ball->SetAngularVelocity({});
        t.Run(0.05f);
        if (k.falls) {
            // Under a gravity of 200, 0.05 s of free fall is half of 200 x 0.05 squared, or 0.25,
            // well past the 0.1 asked for.
            EXPECT_LT(ball->Position().y, kBallY - 0.1f);
        } else {
            EXPECT_NEAR(ball->Position().y, kBallY, 1e-4f);
            EXPECT_LT(ball->AngularVelocity().Magnitude(), 1e-3f) << "nothing turned it";
        }
    }
}

struct SpinCase {
    const char* name;
    float spinPerRoll;  // angular velocity about the roll axis, in units of rolling (1 = natural roll)
    float least, most;  // the cue ball's speed along its line once the cloth has had its way
};

class FullHit : public ::testing::TestWithParam<SpinCase> {};

// Equal balls meeting head on: the cue ball hands over nearly all its speed but keeps its spin,
// which the cloth then turns into motion. From rest, a solid ball with natural roll for speed 8
// ends at 2/7 of that, about 2.3 before losses, forwards or backwards by the sign of the spin.
TEST_P(FullHit, TopSpinFollowsNoSpinStopsBottomSpinDraws) {
    const SpinCase& c = GetParam();
    Table t;
    Body* object = t.AddBall(1, 0);
    // The gap of 0.01 is crossed in little over a millisecond at speed 8, so the cloth has hardly
    // altered the chosen spin when the balls meet.
    Body* cue = t.AddBall(1 - 2 * kBallRadius - 0.01f, 0);
    cue->SetVelocity({8, 0, 0});
    cue->SetAngularVelocity({0, 0, -c.spinPerRoll * 8 / kBallRadius});
    t.Run(1.5f);
    // The struck ball sets off sliding at nearly 8 and comes to roll at about 5/7 of that, some
    // 5.6, so 4 leaves room for rolling losses.
    EXPECT_GT(object->Velocity().x, 4) << c.name << ": the object ball takes the blow";
    EXPECT_GE(cue->Velocity().x, c.least) << c.name;
    EXPECT_LE(cue->Velocity().x, c.most) << c.name;
    EXPECT_NEAR(cue->Position().z, 0, 1e-4f) << c.name << ": stays on the line";
}

INSTANTIATE_TEST_SUITE_P(Spins, FullHit,
                         ::testing::Values(SpinCase{"follow", 1, 1.0f, 8}, SpinCase{"stun", 0, -0.25f, 0.25f},
                                           SpinCase{"draw", -1, -8, -1.0f}));

struct ThresholdCase {
    float closingSpeed;
    bool bounces;
};

class BounceThreshold : public ::testing::TestWithParam<ThresholdCase> {};

// The cases 0.0099 and 0.0101 close in on a threshold of 0.01 from both sides. Below it the ball
// must stop dead, not rebound faintly, or it would go on with ever smaller hops.
TEST_P(BounceThreshold, NoBounceBelowIt) {
    PhysicsWorld w(Weightless());
    w.AddStaticPlane({0, 1, 0}, 0, {.material = {.dynamicFriction = 0, .bounciness = 0.8f}});
    const float v = GetParam().closingSpeed;
    // Starts 2.5 steps of travel above touching at whatever speed, so the meeting falls in the
    // third step and ten steps are enough for both slow and fast cases.
    Body* b = FreeBall(w, {0, kBallRadius + v * 0.0025f, 0}, {0, -v, 0}, 1, 0.8f);
    for (int i = 0; i < 10; ++i) w.Step(0.001f);
    if (GetParam().bounces)
        EXPECT_NEAR(b->Velocity().y, 0.8f * v, 1e-5f);
    else
        EXPECT_FLOAT_EQ(b->Velocity().y, 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, BounceThreshold,
                         ::testing::Values(ThresholdCase{0.002f, false}, ThresholdCase{0.0099f, false},
                                           ThresholdCase{0.0101f, true}, ThresholdCase{0.5f, true},
                                           ThresholdCase{60, true}));

// Sum of linear, turning and height energy. One entry of the inertia tensor will do because a
// sphere's is the same about each axis. Height counts from a ball at rest on the cloth, with 200
// as gravity.
float Energy(const Table& t) {
    float e = 0;
    for (const Body* b : t.balls) {
        e += 0.5f * b->Mass() * b->Velocity().SqrMagnitude();
        e += 0.5f * b->InertiaTensor().x * b->AngularVelocity().SqrMagnitude();
        e += b->Mass() * 200 * (b->Position().y - kBallY);
    }
    return e;
}

// Bounciness 1 is the harder case: the bounces take nothing away, so an energy gain made elsewhere
// cannot hide behind their losses.
TEST(Energy, NeverRisesWithoutAnImpulse) {
    // A fixed seed, so a failure comes back with the same balls at the same step.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    for (float bounce : {0.95f, 1.0f}) {
        Table t(TableSettings(), {0.2f, 0.5f}, {0.2f, bounce});
        while (t.balls.size() < 8) {
            Vector3 p{u(rng) * 9, kBallY, u(rng) * 4};
            bool free = true;
            // Touching centres are two radii apart; asking for 2.5 leaves half a radius between
            // surfaces. An overlap at the start would be pushed apart and upset the energy count.
            for (Body* b : t.balls) free &= Vector3::Distance(b->Position(), p) > 2.5f * kBallRadius;
            if (!free) continue;
            Body* b = t.AddBall(p.x, p.z, 1, {0.1f, bounce});
            b->SetVelocity({u(rng) * 30, 0, u(rng) * 30});
            b->SetAngularVelocity({u(rng) * 100, u(rng) * 100, u(rng) * 100});
        }
        float e = Energy(t);
        const float start = e;
        for (int i = 0; i < 5000; ++i) {
            t.world.Step(0.001f);
            float now = Energy(t);
            // Compared with the previous step, not with the start, so a sudden gain shows even
            // after friction has taken much of the energy. The slack covers float rounding.
            ASSERT_LE(now, e + 2e-5f * start) << "step " << i << " bounciness " << bounce;
            e = now;
        }
        EXPECT_LT(e, 0.9f * start) << "friction takes its share";
    }
}

struct PassCase {
    float speed;
    float angleDeg;  // from the cushion's normal
};

class NoPassingThrough : public ::testing::TestWithParam<PassCase> {};

// At speed 500 a ball moves 0.5 in one step, more than its own diameter of about 0.43, so looking
// for overlaps at the end of steps would miss a ball or a cushion altogether.
TEST_P(NoPassingThrough, CushionsAndBallsHoldAtAnySpeed) {
    const PassCase& c = GetParam();
    Table t;
    float a = c.angleDeg * Mathf::Deg2Rad;
    Body* cue = t.AddBall(5, 0);
    cue->SetVelocity(Vector3{std::cos(a), 0, std::sin(a)} * c.speed);
    Body* object = t.AddBall(-5, 0.4f);
    // About 0.61 from the object ball's centre, so clear of it, and a little to one side, so that
    // the blow is not quite full and both balls scatter.
    Body* fired = t.AddBall(-5.0f + 0.6f, 0.4f + 0.1f);
    fired->SetVelocity({-c.speed, 0, 0});
    float closest = 1e9f, lowest = 1e9f, farthest = -1e9f;
    for (int i = 0; i < 400; ++i) {
        t.world.Step(0.001f);
        for (size_t x = 0; x < t.balls.size(); ++x) {
            Vector3 p = t.balls[x]->Position();
            lowest = std::fmin(lowest, p.y);
            // Distance of the centre past the cushion noses at x = 10 and z = 5; it stays negative
            // while the ball is inside the table.
            farthest = std::fmax(farthest, std::fmax(std::fabs(p.x) - 10, std::fabs(p.z) - 5));
            for (size_t y = x + 1; y < t.balls.size(); ++y)
                closest = std::fmin(closest, Vector3::Distance(p, t.balls[y]->Position()));
        }
    }
    (void)object;
    EXPECT_LT(farthest, 0) << "a ball centre beyond a cushion nose";
    // Fast impacts may leave the balls a little overlapped at the end of a step, but by less than
    // 2e-3.
    EXPECT_GT(closest, 2 * kBallRadius - 2e-3f);
    EXPECT_GT(lowest, kBallY - 2e-3f) << "pressed into the cloth, but not through it";
}

INSTANTIATE_TEST_SUITE_P(Strokes, NoPassingThrough,
                         ::testing::Values(PassCase{60, 0}, PassCase{150, 0}, PassCase{300, 10},
                                           PassCase{300, 60}, PassCase{500, 35}));

// Angle of the path from the long cushion's normal, and speed, just after the ball leaves it.
struct Rebound {
    float angleDeg;
    float speed;
};

// Sends a naturally rolling ball at speed 6 into the long cushion on the +z side and returns its
// first rebound. The two rolling parts of the spin follow from the velocity; sideSpin is the turn
// about the vertical and leaves the roll as it is.
Rebound RollIntoLongCushion(float incidenceDeg, float sideSpin) {
    Table t(TableSettings(), {0.2f, 0}, {0.2f, 0.8f});
    Body* ball = t.AddBall(-3, 3.5f);
    float a = incidenceDeg * Mathf::Deg2Rad;
    Vector3 v = Vector3{std::sin(a), 0, std::cos(a)} * 6;
    ball->SetVelocity(v);
    ball->SetAngularVelocity({v.z / kBallRadius, sideSpin, -v.x / kBallRadius});
    // A speed of 0 stands for no rebound yet. It makes the listener keep just the first one, and
    // lets the caller see that the ball left the cushion at all.
    Rebound r{-1, 0};
    t.world.SetContactListener([&](const ContactEvent& e) {
        if (e.phase == ContactPhase::Ended && e.Other(ball->Colliders()[0])->CompareTag("Cushion") &&
            r.speed == 0) {
            Vector3 out = ball->Velocity();
            // Measured from the way straight back, -z: a velocity of (3, 0, -3) counts as 45
            // degrees. Speed leaves out the vertical part.
            r = {std::atan2(out.x, -out.z) * Mathf::Rad2Deg, std::sqrt(out.x * out.x + out.z * out.z)};
        }
    });
    t.Run(1.0f);
    return r;
}

// A spin of -40 moves the ball's surface at the cushion by 40 x 0.2165, about 8.7, towards -x.
// Friction answers with a push along +x, the way the ball is going, which widens the angle; +40
// pushes back and narrows it.
TEST(CushionRebound, SideSpinTurnsTheRebound) {
    for (float incidence : {30.0f, 45.0f}) {
        Rebound plain = RollIntoLongCushion(incidence, 0);
        Rebound running = RollIntoLongCushion(incidence, -40);
        Rebound check = RollIntoLongCushion(incidence, 40);
        ASSERT_GT(plain.speed, 0) << "left the cushion";
        EXPECT_GT(running.angleDeg, plain.angleDeg + 2) << incidence;
        EXPECT_LT(check.angleDeg, plain.angleDeg - 1) << incidence;
        EXPECT_GT(running.speed, check.speed);
        EXPECT_LT(plain.speed, 6.0f) << "a cushion takes some speed";
    }
}

TEST(CushionRebound, NoseAboveTheCentrePressesTheBallIntoTheClothAndNeverLiftsIt) {
    for (float speed : {5.0f, 20.0f, 60.0f}) {
        for (float angle : {0.0f, 45.0f}) {
            Table t;
            Body* ball = t.AddBall(0, 3);
            float a = angle * Mathf::Deg2Rad;
            ball->SetVelocity(Vector3{std::sin(a), 0, std::cos(a)} * speed);
            int hits = 0;
            t.world.SetContactListener([&](const ContactEvent& e) {
                if (e.phase == ContactPhase::Began && e.Other(ball->Colliders()[0]) == t.cushions[0]) {
                    ++hits;
                    EXPECT_GT(e.point.y, kBallY) << "met above its centre";
                    // The sign turns the normal so that it points towards the ball, whichever side
                    // of the pair the ball is on. A negative y then means a push into the cloth.
                    EXPECT_LT(e.normal.y * (e.a == ball->Colliders()[0] ? 1 : -1), 0) << "pushed down";
                }
            });
            float highest = 0, lowest = 0;
            // Fifty steps at speed 60 cover 3 units at most, so the count ends before the ball can
            // cross the table to the opposite cushion.
            for (int i = 0, after = 0; i < 2000 && after < 50; ++i) {  // until 50 steps past the rebound
                t.world.Step(0.001f);
                if (hits > 0) ++after;
                highest = std::fmax(highest, ball->Position().y - kBallY);
                lowest = std::fmin(lowest, ball->Position().y - kBallY);
            }
            // Exactly one strike: a ball trembling against the nose would report several
            // beginnings.
            EXPECT_EQ(hits, 1) << speed << " at " << angle;
            EXPECT_LT(highest, 1e-4f) << speed << " at " << angle << ": no hop off the cloth";
            EXPECT_GT(lowest, -1e-4f) << speed << " at " << angle << ": the cloth holds";
            EXPECT_LT(ball->Velocity().z, 0) << "came back";
        }
    }
}

}  // namespace
