// The headless table: what billiards-sim reads back from a stroke, and the strokes it refuses.
#include "game/scenes/table_sim.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/prefs.h"
#include "game/core/global.h"

namespace {

// Gives each test fresh globals and a preferences file named after the process id, so test
// processes running side by side do not write to the same file.
class TableSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        global::Reset();
        m_prefs = std::filesystem::temp_directory_path() / ("table-sim-test-" + std::to_string(getpid()));
        engine::Prefs::SetPath(m_prefs);
    }
    void TearDown() override {
        global::Reset();
        std::filesystem::remove(m_prefs);
    }
    std::filesystem::path m_prefs;
};

TEST_F(TableSimTest, AStraightStrokeAtTheRedLogsItAndEveryBallComesToRest) {
    TableSim sim;
    ShotSpec spec;  // practice three-ball: the cue ball at (-5, -1.25)
    // From (-5, -1.25) to (5, 0) is 10 along x and 1.25 along z, so the angle is atan(0.125),
    // about 7.1 degrees.
    spec.aimDeg = std::atan2(1.25f, 10.0f) * 180 / 3.14159265f;  // at the red on (5, 0)
    spec.power = 0.5f;
    ShotResult r = sim.Play(spec);
    ASSERT_FALSE(r.contacts.empty());
    EXPECT_EQ(r.contacts.front().ball, 2);
    // The touch is expected short of the red's centre on the side the cue ball comes from, at x of
    // about 4.78.
    EXPECT_NEAR(r.contacts.front().point.x, 5 - 0.2165f, 0.1f);
    EXPECT_TRUE(r.settled);
    EXPECT_GT(r.pathLength[2], 1) << "the red was driven on";
    // One physics step is a millisecond of game time, so a 3 s stroke should take about 3000
    // steps.
    EXPECT_NEAR(static_cast<double>(r.steps), r.simSeconds * 1000, 20);

    // The same stroke again gives the same table, to the last bit.
    ShotResult again = sim.Play(spec);
    // Compared exactly, without a tolerance, so that the slightest state carried from the first
    // stroke into the second on the same sim fails the test.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(again.finalPosition[i].x, r.finalPosition[i].x);
        EXPECT_EQ(again.finalPosition[i].z, r.finalPosition[i].z);
    }
}

TEST_F(TableSimTest, BallsPlacedOffTheTableTakeNoPart) {
    TableSim sim;
    ShotSpec spec;
    spec.balls = {{-8, 0}, {100, 0}, {100, 3}};
    spec.power = 0.3f;
    spec.traceMs = 10;
    ShotResult r = sim.Play(spec);
    EXPECT_TRUE(r.inPlay[0]);
    EXPECT_FALSE(r.inPlay[1]);
    EXPECT_FALSE(r.inPlay[2]);
    for (const ShotContact& c : r.contacts) EXPECT_EQ(c.ball, 10) << "only cushions to meet";
    // An ASSERT, since the next lines index the trace and must not run on a short one.
    ASSERT_GT(r.trace.size(), 10u);
    EXPECT_NEAR(r.trace[1].time - r.trace[0].time, 0.01, 1e-6);
    EXPECT_GT(r.trace[1].balls[0].velocity.x, 0);
}

// The table's cloth against a real one: a centre ball slides briefly, rolls on at 5/7 of its speed, and
// then slows evenly at about a twentieth of its sliding deceleration.
TEST_F(TableSimTest, ACentreBallSlidesBrieflyThenRollsOnSlowingAtATwentiethOfItsSlide) {
    TableSim sim;
    ShotSpec spec;
    spec.balls = {{-9, 0}, {100, 0}, {100, 3}};
    spec.power = 0.5f;
    spec.traceMs = 1;
    ShotResult r = sim.Play(spec);
    // The tuning gives the radius at ball scale 1; the factor 8 brings it to table size, which the
    // slip formula needs.
    const float radius = sim.tuning().ballRadius * 8;
    auto speed = [&](size_t i) {
        const engine::Vector3 v = r.trace[i].balls[0].velocity;
        return std::hypot(v.x, v.z);
    };
    // Speed of the ball's lowest point over the cloth. A ball rolling along +x turns at -v /
    // radius about z, so the two terms cancel: at v = 10 and radius 0.2 the spin is -50, and 10 -
    // 50 * 0.2 = 0.
    auto slip = [&](size_t i) {
        const BallSample& b = r.trace[i].balls[0];
        return std::fabs(b.velocity.x + b.angularVelocity.z * radius);
    };
    // Finds the first sample that counts as rolling: slip within 1% of the speed plus 0.01, which
    // leaves room for a small remainder.
    size_t rolls = 2;
    while (rolls < r.trace.size() && slip(rolls) > 0.01f * speed(rolls) + 0.01f) ++rolls;
    // The checks below read up to sample rolls + 400, so the trace must reach beyond it.
    ASSERT_LT(rolls + 400, r.trace.size());
    ASSERT_TRUE(r.contacts.empty() || r.contacts.front().time > 0.001 * (rolls + 400))
        << "it rolls, and 0.4 s on, before the first cushion";

    EXPECT_NEAR(speed(rolls) / r.launchSpeed, 5.0f / 7, 0.02f);
    // Samples are 1 ms apart. Leaving out two at each end keeps the stroke and the change to
    // rolling out of the average: with rolls = 104 it covers 100 ms.
    const double slide = (speed(2) - speed(rolls - 2)) / (0.001 * (rolls - 4));
    // From sample 10 to sample 400 after the change is 390 ms, hence 0.39.
    const double roll = (speed(rolls + 10) - speed(rolls + 400)) / 0.39;
    EXPECT_GT(slide / roll, 15) << slide << " / " << roll;
    EXPECT_LT(slide / roll, 25) << slide << " / " << roll;
    // Evenly: as much speed lost over the second half of that stretch as over the first.
    EXPECT_NEAR(speed(rolls + 10) - speed(rolls + 205), speed(rolls + 205) - speed(rolls + 400), 0.02 * roll);
}

TEST_F(TableSimTest, RefusesStrokesItCannotPlayWithAReason) {
    // The field says holds a fragment that must occur in the exception's message, so the rest of
    // the wording may change freely.
    struct Case {
        const char* why;
        ShotSpec spec;
        const char* says;
    };
    // Applies one change to a default spec, which is playable, so each refusal has a single cause.
    auto with = [](auto change) {
        ShotSpec s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"layout", with([](ShotSpec& s) { s.layout = "snooker"; }), "unknown layout"},
        {"stage number", with([](ShotSpec& s) { s.layout = "stage:x"; }), "stage must be a number"},
        {"stage zero", with([](ShotSpec& s) { s.layout = "stage:0"; }), "stage must be a number"},
        {"missing stage", with([](ShotSpec& s) { s.layout = "stage:999"; }), "mission_stage_999"},
        {"power", with([](ShotSpec& s) { s.power = 1.5f; }), "--power"},
        {"no power", with([](ShotSpec& s) { s.power = 0; }), "--power"},
        {"elevation", with([](ShotSpec& s) { s.elevationDeg = 91; }), "--elevation"},
        {"spin", with([](ShotSpec& s) {
             s.spin = {1.2f, 0};
         }),
         "--spin"},
        {"push", with([](ShotSpec& s) { s.push = 101; }), "--push"},
        {"cue", with([](ShotSpec& s) { s.cue = 10; }), "--cue"},
        {"aim", with([](ShotSpec& s) { s.aimDeg = NAN; }), "--aim"},
        {"ball count", with([](ShotSpec& s) {
             s.balls = {{0, 0}, {1, 1}};
         }),
         "needs 3"},
        {"ball in a cushion", with([](ShotSpec& s) {
             // At x = 9.9 the ball is neither on the playing surface nor at 100, where it would be
             // out of play.
             s.balls = {{0, 0}, {9.9f, 0}, {100, 0}};
         }),
         "neither"},
        {"balls overlap", with([](ShotSpec& s) {
             // Centres 0.2 apart are closer than one ball's width, so the balls would start inside
             // each other.
             s.balls = {{0, 0}, {0.2f, 0}, {100, 0}};
         }),
         "overlap"},
        {"cue ball away", with([](ShotSpec& s) {
             s.balls = {{100, 0}, {0, 0}, {2, 0}};
         }),
         "cue ball"},
    };
    for (const Case& c : cases) {
        // Just std::invalid_argument is caught; an exception of another type escapes the loop and
        // fails the test.
        try {
            TableSim::Validate(c.spec);
            ADD_FAILURE() << c.why << ": accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.why << ": " << e.what();
        }
    }
}

}  // namespace

namespace {

TEST_F(TableSimTest, AStrokeLeavesTheProcessAsItFoundIt) {
    // Set to differ from the practice4 stroke played below, so settings left behind by the sim
    // show up as a change.
    global::gameMode.iMenu = MenuMode::Multi;
    global::gameMode.iMode = GameMode::ThreeBall;
    global::iMissionPlay = 7;
    TableSim sim;
    ShotSpec spec;
    spec.layout = "practice4";
    ShotResult r = sim.Play(spec);
    for (const ShotContact& c : r.contacts) EXPECT_GE(c.time, 0) << "times from the stroke";
    EXPECT_EQ(global::gameMode.iMenu, MenuMode::Multi);
    EXPECT_EQ(global::gameMode.iMode, GameMode::ThreeBall);
    EXPECT_EQ(global::iMissionPlay, 7);
    spec.layout = "stage:999";
    // A refused stroke has to leave the globals alone too, so the menu mode is checked again after
    // the throw.
    EXPECT_THROW(sim.Play(spec), std::invalid_argument);
    EXPECT_EQ(global::gameMode.iMenu, MenuMode::Multi);
}

}  // namespace
