// The headless table: what billiards-sim reads back from a stroke, and the strokes it refuses.
#include "game/scenes/table_sim.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/core/prefs.h"
#include "game/core/global.h"

namespace {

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
    spec.aimDeg = std::atan2(1.25f, 10.0f) * 180 / 3.14159265f;  // at the red on (5, 0)
    spec.power = 0.5f;
    ShotResult r = sim.Play(spec);
    ASSERT_FALSE(r.contacts.empty());
    EXPECT_EQ(r.contacts.front().ball, 2);
    EXPECT_NEAR(r.contacts.front().point.x, 5 - 0.2165f, 0.1f);
    EXPECT_TRUE(r.settled);
    EXPECT_GT(r.pathLength[2], 1) << "the red was driven on";
    EXPECT_NEAR(static_cast<double>(r.steps), r.simSeconds * 1000, 20);

    // The same stroke again gives the same table, to the last bit.
    ShotResult again = sim.Play(spec);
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
    ASSERT_GT(r.trace.size(), 10u);
    EXPECT_NEAR(r.trace[1].time - r.trace[0].time, 0.01, 1e-6);
    EXPECT_GT(r.trace[1].balls[0].velocity.x, 0);
}

TEST_F(TableSimTest, RefusesStrokesItCannotPlayWithAReason) {
    struct Case {
        const char* why;
        ShotSpec spec;
        const char* says;
    };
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
             s.balls = {{0, 0}, {9.9f, 0}, {100, 0}};
         }),
         "neither"},
        {"balls overlap", with([](ShotSpec& s) {
             s.balls = {{0, 0}, {0.2f, 0}, {100, 0}};
         }),
         "overlap"},
        {"cue ball away", with([](ShotSpec& s) {
             s.balls = {{100, 0}, {0, 0}, {2, 0}};
         }),
         "cue ball"},
    };
    for (const Case& c : cases) {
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
    EXPECT_THROW(sim.Play(spec), std::invalid_argument);
    EXPECT_EQ(global::gameMode.iMenu, MenuMode::Multi);
}

}  // namespace
