// Contact reports: one "began" per real touch, with the partner and the first contact point.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/test_table.h"

using namespace engine;
using namespace engine::physics;
using namespace engine::physics::testing;

namespace {

// Sets balls moving on a test table, steps the world 0.001 s at a time and checks the contact
// events sent to a listener. The fixture's listener copies events into log, and tests count them
// by phase and pair after a Run. Tests that need something else from an event, or a new table per
// case, set a listener of their own. Counts add up until log is cleared, so an expected number
// covers the earlier runs of the same test too.
struct Recorded {
    ContactPhase phase;
    Collider* a;
    Collider* b;
    Vector3 point;
    int step;
};

// The listener keeps a pointer to this fixture and appends to log while the world steps. SetUp
// installs it before the test body runs, so contacts of the very first step are recorded.
struct EventTable : ::testing::Test {
    Table t;
    std::vector<Recorded> log;
    int step = 0;
    void SetUp() override {
        t.world.SetContactListener([this](const ContactEvent& e) {
            log.push_back({e.phase, e.a, e.b, e.point, step});
        });
    }
    // Adding 0.5 before the cast rounds to the nearest whole number of steps: 0.1f gives 100 and
    // 0.001f gives 1, where truncation alone could lose one to float error. step goes on counting
    // across calls.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 1000 + 0.5f); ++i, ++step) t.world.Step(0.001f);
    }
    int Count(ContactPhase phase, const Collider* x, const Collider* y) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Recorded& r) {
            return r.phase == phase && ((r.a == x && r.b == y) || (r.a == y && r.b == x));
        }));
    }
    static Collider* C(Body* b) { return b->Colliders()[0]; }
};

TEST_F(EventTable, OneBallContactGivesOneBeganWithThePointBetweenTheBalls) {
    Body* cue = t.AddBall(-2, 0);
    Body* red = t.AddBall(2, 0.1f);
    cue->SetVelocity({12, 0, 0});
    Run(1.0f);
    ASSERT_EQ(Count(ContactPhase::Began, C(cue), C(red)), 1);
    EXPECT_EQ(Count(ContactPhase::Ended, C(cue), C(red)), 1);
    // The red also began a contact with the cloth, and the search stops at the first match, so
    // cloth entries are shut out to reach the ball pair.
    auto began = std::find_if(log.begin(), log.end(), [&](const Recorded& r) {
        return r.phase == ContactPhase::Began && (r.a == C(red) || r.b == C(red)) && r.b != t.cloth &&
               r.a != t.cloth;
    });
    ASSERT_NE(began, log.end());
    EXPECT_NEAR(began->point.y, kBallY, 1e-4f);
    EXPECT_LT(began->a->Id(), began->b->Id()) << "pairs are reported lower id first";
}

TEST_F(EventTable, ContactPointIsWhereTheSurfacesMet) {
    Body* cue = t.AddBall(-2, 0);
    Body* red = t.AddBall(2, 0.2f);
    cue->SetVelocity({30, 0, 0});
    Vector3 redAt = red->Position();
    Vector3 point;
    t.world.SetContactListener([&](const ContactEvent& e) {
        if (e.phase == ContactPhase::Began && e.Other(C(red)) == C(cue)) point = e.point;
    });
    Run(0.5f);
    // At the meeting the centres were 2r apart and the cue ball on its line: the point is r from the red's
    // starting centre, towards where the cue ball came from.
    EXPECT_NEAR(Vector3::Distance(point, redAt), kBallRadius, 1e-3f);
    // The cue ball comes along z = 0 and the red waits at z = 0.2. With the centres 2r apart,
    // Pythagoras gives dx, so the cue ball's centre is then at redAt + (-dx, 0, -dz) and the
    // contact point is half of that way.
    float dz = 0.2f;
    float dx = std::sqrt(4 * kBallRadius * kBallRadius - dz * dz);
    Vector3 expected = redAt + Vector3{-dx, 0, -dz} * 0.5f;
    EXPECT_LT(Vector3::Distance(point, expected), 1e-3f);
}

TEST_F(EventTable, RollingAlongACushionStaysOneContact) {
    Body* ball = t.AddBall(-8, 5 - 0.98f * kBallRadius);  // touching the long cushion's nose
    ball->SetVelocity({6, 0, 0.2f});
    Run(2.0f);
    EXPECT_EQ(Count(ContactPhase::Began, C(ball), t.cushions[0]), 1);
    EXPECT_EQ(Count(ContactPhase::Began, C(ball), t.cloth), 1) << "the cloth is touched once, at the start";
    EXPECT_EQ(Count(ContactPhase::Ended, C(ball), t.cloth), 0);
}

TEST_F(EventTable, FallingAsleepEndsNoContactButLeavingTheClothDoes) {
    Body* ball = t.AddBall(0, 0);
    Run(1.0f);
    ASSERT_TRUE(ball->IsSleeping());
    EXPECT_EQ(Count(ContactPhase::Began, C(ball), t.cloth), 1);
    EXPECT_EQ(Count(ContactPhase::Ended, C(ball), t.cloth), 0);
    ball->SetPosition({0, kBallY + 1, 0});
    Run(0.01f);
    EXPECT_EQ(Count(ContactPhase::Ended, C(ball), t.cloth), 1);
    PhysicsMaterial dead = C(ball)->Material();
    dead.bounceCombine = CombineMode::Minimum;  // with the cloth's 0: lands without a bounce
    C(ball)->SetMaterial(dead);
    Run(1.0f);
    EXPECT_EQ(Count(ContactPhase::Began, C(ball), t.cloth), 2) << "lands again, once";
}

// A sleeping ball's cloth contact waits, neither ended nor solved, until something about the ball changes,
// even on a table where nothing else moves.
TEST_F(EventTable, ASleepingContactEndsOnlyWhenItsBallChanges) {
    // One way to disturb a resting ball, and the number of Ended events it should cause. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    struct Change {
        const char* what;
        void (*apply)(Body*);
        int ended;
    };
    const Change changes[] = {
        {"nothing", [](Body*) {}, 0},
        {"woken in place: still touching", [](Body* b) { b->WakeUp(); }, 0},
        {"turned kinematic", [](Body* b) { b->SetKinematic(true); }, 1},
        {"its collider switched off", [](Body* b) { C(b)->SetEnabled(false); }, 1},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        Table table;
        std::vector<Recorded> events;
        table.world.SetContactListener([&](const ContactEvent& e) {
            events.push_back({e.phase, e.a, e.b, {}, 0});
        });
        Body* ball = table.AddBall(0, 0);
        for (int i = 0; i < 1000; ++i) table.world.Step(0.001f);
        ASSERT_TRUE(ball->IsSleeping());
        for (int i = 0; i < 5; ++i) table.world.Step(0.001f);  // at rest: the pair waits
        c.apply(ball);
        for (int i = 0; i < 5; ++i) table.world.Step(0.001f);
        const auto ended = std::count_if(events.begin(), events.end(),
                                         [](const Recorded& r) { return r.phase == ContactPhase::Ended; });
        EXPECT_EQ(ended, c.ended);
        // The waiting pair still counts as a contact: 1 while it lasts, 0 once it has ended.
        EXPECT_EQ(table.world.LastStep().contacts, 1 - c.ended);
    }
}

// A ball rolling alone keeps its cloth contact from step to step; meeting a ball, leaving the cloth and
// losing the cloth must still read as for any other contact.
TEST_F(EventTable, TheClothContactOfARollingBallStaysTrueThroughCompanyJumpsAndRemoval) {
    Body* cue = t.AddBall(-3, 0);
    Body* red = t.AddBall(0, 0);
    cue->SetVelocity({6, 0, 0});
    // A spin of -6 / r about z moves the ball's lowest point at -6 along x, cancelling the
    // centre's 6: it rolls without slip from the start.
    cue->SetAngularVelocity({0, 0, -6 / kBallRadius});
    Run(0.001f);
    EXPECT_EQ(t.world.LastStep().contacts, 2) << "each ball on the cloth, from the first step";
    EXPECT_EQ(t.world.LastStep().solvedContacts, 2);
    // At 6 units a second the cue ball covers about 0.6 of the 3 units to the red, so the two
    // cloth contacts are still the only ones.
    Run(0.1f);
    EXPECT_EQ(t.world.LastStep().contacts, 2);
    Run(0.5f);
    ASSERT_EQ(Count(ContactPhase::Began, C(cue), C(red)), 1);
    EXPECT_EQ(Count(ContactPhase::Began, C(cue), t.cloth), 1);
    EXPECT_EQ(Count(ContactPhase::Began, C(red), t.cloth), 1);
    EXPECT_EQ(Count(ContactPhase::Ended, C(red), t.cloth), 0) << "struck, it rolls on";

    red->SetVelocity({red->Velocity().x, 4, 0});  // a hop
    Run(0.01f);
    EXPECT_EQ(Count(ContactPhase::Ended, C(red), t.cloth), 1);
    Run(0.3f);
    EXPECT_GE(Count(ContactPhase::Began, C(red), t.cloth), 2) << "lands again, perhaps with a bounce or two";
    // Began and Ended alternate for one pair, so one Began more than Ended means the ball is
    // touching at the end, however often it bounced: a hop and one bounce give 3 and 2.
    EXPECT_EQ(Count(ContactPhase::Began, C(red), t.cloth), Count(ContactPhase::Ended, C(red), t.cloth) + 1)
        << "and stays down";

    t.world.DestroyCollider(t.cloth);
    log.clear();
    Run(0.05f);
    EXPECT_TRUE(log.empty()) << "a removed collider reports nothing";
    EXPECT_EQ(t.world.LastStep().contacts, 0);
    EXPECT_LT(cue->Position().y, kBallY - 0.01f) << "falls";
}

TEST_F(EventTable, StayIsReportedOnlyWhenAskedFor) {
    Body* ball = t.AddBall(0, 0);
    ball->SetSleepThreshold(0);
    Run(0.1f);
    EXPECT_EQ(Count(ContactPhase::Stay, C(ball), t.cloth), 0);
    WorldSettings s = t.world.Settings();
    s.reportStay = true;
    t.world.SetSettings(s);
    Run(0.1f);
    // This Run is 100 steps, and a resting ball that stays awake gives one Stay in each; the Run
    // before the setting was switched on added none.
    EXPECT_EQ(Count(ContactPhase::Stay, C(ball), t.cloth), 100);
}

TEST_F(EventTable, IgnoredLayersAndTriggersNeitherPushNorReport) {
    Body* cue = t.AddBall(-2, 0);
    Body* ghost = t.AddBall(0, 0);
    C(ghost)->SetLayer(3);
    t.world.IgnoreLayerCollision(3, 8);
    // A trigger of radius 0.6 rides on the cue ball and sweeps over the ghost, which must not be
    // pushed by it either.
    t.world.AddSphere(cue, 0.6f, {.layer = 12, .tag = "ballZone", .trigger = true});
    cue->SetVelocity({6, 0, 0});
    Run(1.0f);
    EXPECT_GT(cue->Position().x, 1) << "passed straight through";
    EXPECT_NEAR(ghost->Position().x, 0, 1e-6f);
    EXPECT_EQ(Count(ContactPhase::Began, C(cue), C(ghost)), 0);
    // Set as (3, 8) and asked as (8, 3): the order of the layers must not matter.
    EXPECT_TRUE(t.world.GetIgnoreLayerCollision(8, 3));
}

TEST_F(EventTable, ListenerMayDestroyBodiesSafely) {
    Body* cue = t.AddBall(-2, 0);
    Body* red = t.AddBall(0, 0);
    t.AddBall(0, 2 * kBallRadius);  // touching the red: its pair is reported in the same step as the red's
    // Fetched while both bodies exist: the listener is still called after the red is destroyed,
    // and it only compares these addresses.
    Collider* cueSphere = C(cue);
    Collider* redSphere = C(red);
    cue->SetVelocity({10, 0, 0});
    int seen = 0;
    bool gone = false;
    t.world.SetContactListener([&](const ContactEvent& e) {
        ++seen;
        if (!gone && e.phase == ContactPhase::Began && e.Other(cueSphere) == redSphere) {
            t.world.DestroyBody(red);  // waits until the listener is done with this step's events
            t.world.DestroyBody(red);  // twice is still once
            gone = true;
        }
    });
    Run(1.0f);
    EXPECT_TRUE(gone);
    EXPECT_GT(seen, 0);
    EXPECT_EQ(t.world.Bodies().size(), 2u);
    EXPECT_GT(cue->Position().x, 0) << "the way is clear";
}

}  // namespace
