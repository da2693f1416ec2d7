// The same stroke gives the same table bit for bit; the solver stops once it has converged.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/test_table.h"

using namespace engine;
using namespace engine::physics;
using namespace engine::physics::testing;

namespace {

struct Snapshot {
    std::vector<float> values;
    std::vector<int> events;
};

void Push(std::vector<float>& v, Vector3 x) {
    v.insert(v.end(), {x.x, x.y, x.z});
}

// lookAgain: every step also sets a cushion's contact offset to what it is, so that every ball looks for
// the scenery near it again instead of going on from what it found before.
Snapshot PlayStroke(int extraWorldSteps, bool lookAgain = false) {
    // Another world stepping in between must not change anything: no shared state.
    PhysicsWorld other(TableSettings());
    Table t;
    Body* cue = t.AddBall(-5, -1.25f);
    t.AddBall(-5, 0);
    t.AddBall(5, 0);
    t.AddBall(7.5f, 0);
    Snapshot s;
    t.world.SetContactListener([&](const ContactEvent& e) {
        s.events.push_back(static_cast<int>(e.phase) * 1000 + e.a->Id() * 30 + e.b->Id());
    });
    const Vector3 tip = cue->Position() + Vector3{-0.6f, 0.3f, 0.2f}.Normalized() * kBallRadius;
    cue->AddForceAtPosition(Vector3{0.98f, -0.1f, 0.17f} * 40, tip, ForceMode::Impulse);
    for (int i = 0; i < 8000; ++i) {
        if (lookAgain) t.cushions[2]->SetContactOffset(t.cushions[2]->ContactOffset());
        t.world.Step(0.001f);
        for (int k = 0; k < extraWorldSteps; ++k) other.Step(0.001f);
    }
    for (Body* b : t.balls) {
        Push(s.values, b->Position());
        Push(s.values, b->Velocity());
        Push(s.values, b->AngularVelocity());
        Quaternion q = b->Rotation();
        s.values.insert(s.values.end(), {q.x, q.y, q.z, q.w});
    }
    return s;
}

TEST(Determinism, TheSameStrokeGivesTheSameTableBitForBit) {
    Snapshot a = PlayStroke(0);
    Snapshot b = PlayStroke(1);
    ASSERT_EQ(a.values.size(), b.values.size());
    EXPECT_EQ(std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(float)), 0);
    EXPECT_EQ(a.events, b.events);
    EXPECT_GT(a.events.size(), 10u) << "the stroke met balls and cushions";
}

// What a ball keeps of the scenery near it between steps (and which of it is far enough to need no test)
// must give what a fresh look every step gives.
TEST(Determinism, SceneryKeptFromStepToStepGivesWhatAFreshLookGives) {
    Snapshot a = PlayStroke(0);
    Snapshot b = PlayStroke(0, true);
    ASSERT_EQ(a.values.size(), b.values.size());
    EXPECT_EQ(std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(float)), 0);
    EXPECT_EQ(a.events, b.events);
}

// Balls far apart are stepped several at a time; each must move exactly as it would alone on the table.
// Between them they slide, roll, spin on the spot, land from a jump, meet a cushion and fall asleep, and
// as they fall asleep the number moving together goes down from six.
void AddMovingBall(Table& t, int which) {
    struct Start {
        float x, z;
        Vector3 v, w;
    };
    const Start starts[] = {
        {-8, -4, {9, 0, 0}, {0, 0, 30}},                    // sliding with draw
        {-8, -2.4f, {5, 0, 0}, {0, 0, -5 / kBallRadius}},   // rolling
        {0, -0.8f, {0, 0, 0}, {0, 60, 0}},                  // spinning on the spot
        {-6, 0.8f, {2, 3, 0}, {0, 10, 0}},                  // jumping
        {8, 2.4f, {6, 0, 0}, {0, 0, -6 / kBallRadius}},     // into the cushion at x = 10
        {0, 4, {0.3f, 0, 0}, {0, 0, -0.3f / kBallRadius}},  // about to rest
    };
    const Start& s = starts[which];
    Body* b = t.AddBall(s.x, s.z);
    b->SetVelocity(s.v);
    b->SetAngularVelocity(s.w);
}

TEST(Determinism, BallsSteppedTogetherMoveAsEachAlone) {
    Table together;
    for (int i = 0; i < 6; ++i) AddMovingBall(together, i);
    std::vector<std::unique_ptr<Table>> alone;
    for (int i = 0; i < 6; ++i) {
        alone.push_back(std::make_unique<Table>());
        AddMovingBall(*alone.back(), i);
    }
    for (int step = 0; step < 1500; ++step) {
        together.world.Step(0.001f);
        for (auto& t : alone) t->world.Step(0.001f);
        for (int i = 0; i < 6; ++i) {
            const Body* a = together.balls[i];
            const Body* b = alone[i]->balls[0];
            std::vector<float> x, y;
            Push(x, a->Position());
            Push(x, a->Velocity());
            Push(x, a->AngularVelocity());
            Push(y, b->Position());
            Push(y, b->Velocity());
            Push(y, b->AngularVelocity());
            const Quaternion qa = a->Rotation(), qb = b->Rotation();
            x.insert(x.end(), {qa.x, qa.y, qa.z, qa.w});
            y.insert(y.end(), {qb.x, qb.y, qb.z, qb.w});
            ASSERT_EQ(std::memcmp(x.data(), y.data(), x.size() * sizeof(float)), 0)
                << "ball " << i << " at step " << step;
            ASSERT_EQ(a->IsSleeping(), b->IsSleeping()) << "ball " << i << " at step " << step;
        }
    }
    int asleep = 0;
    for (const Body* b : together.balls) asleep += b->IsSleeping();
    EXPECT_GE(asleep, 1);
    EXPECT_LT(asleep, 6);
}

TEST(Solver, StopsIteratingOnceImpulsesSettle) {
    Table t;
    t.AddBall(0, 0)->SetSleepThreshold(0);
    t.AddBall(3, 0)->SetSleepThreshold(0);
    t.Run(0.1f);
    EXPECT_EQ(t.world.LastStep().contacts, 2);
    EXPECT_LE(t.world.LastStep().velocityIterations, 2) << "resting on the cloth settles at once";
    EXPECT_EQ(t.world.LastStep().positionIterations, 0);

    // A frozen row of touching balls pushed at one end needs more passes, but never more than allowed.
    Table row;
    for (int i = 0; i < 6; ++i) row.AddBall(-3 + i * 2 * kBallRadius, 0);
    row.balls[0]->SetVelocity({10, 0, 0});
    int most = 0;
    for (int i = 0; i < 50; ++i) {
        row.world.Step(0.001f);
        most = std::max(most, row.world.LastStep().velocityIterations);
    }
    EXPECT_GT(most, 2);
    EXPECT_LE(most, 10);
}

}  // namespace
