// Two devices of an online match as two processes, each the real Game scene with real physics, through
// a running billiards-realtime: whoever has the turn plays the test's next stroke, the other replays it
// from the shot stream. After every shot both devices must have seen the same contacts, the same
// scores and turn, and their balls must stand in the same places.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "realtime_fixture.h"

namespace {

constexpr auto kMatchWait = std::chrono::seconds(100);

// "key=value" fields of a device's line.
std::map<std::string, std::string> Fields(const std::string& line) {
    std::map<std::string, std::string> out;
    std::stringstream in(line);
    std::string word;
    while (in >> word)
        if (auto eq = word.find('='); eq != std::string::npos) out[word.substr(0, eq)] = word.substr(eq + 1);
    return out;
}

std::vector<float> Numbers(const std::string& text) {
    std::vector<float> out;
    std::string n;
    for (char c : text + ";") {
        if (c == ',' || c == ';') {
            if (!n.empty()) out.push_back(std::stof(n));
            n.clear();
        } else {
            n += c;
        }
    }
    return out;
}

struct Device {
    std::unique_ptr<ChildProcess> proc;
    std::vector<std::string> Lines(const std::string& prefix) const { return proc->Matching(prefix); }
};

class OnlineMatch : public ::testing::Test {
protected:
    Device Start(int seat, const std::string& mode, const std::string& strokes,
                 std::vector<std::string> extra = {}) {
        std::vector<std::string> argv{SHOT_DEVICE_PATH,
                                      "--port",
                                      std::to_string(server.Port()),
                                      "--seat",
                                      std::to_string(seat),
                                      "--mode",
                                      mode,
                                      "--strokes",
                                      strokes};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return {std::make_unique<ChildProcess>(argv)};
    }
    // Both devices through the whole list; each must end with "done".
    void Play(const std::string& mode, const std::string& strokes) {
        shooter = Start(0, mode, strokes);
        watcher = Start(1, mode, strokes);
        ASSERT_TRUE(shooter.proc->Expect("done", kMatchWait)) << "seat 0 did not finish";
        ASSERT_TRUE(watcher.proc->Expect("done", kMatchWait)) << "seat 1 did not finish";
    }
    // Every turn's verdict and every shot's end agree on both devices (a turn that timed out has a
    // verdict but no shot end); returns seat 0's verdicts.
    std::vector<std::map<std::string, std::string>> ExpectAgreement(size_t turns, size_t shots) {
        auto ends0 = shooter.Lines("end "), ends1 = watcher.Lines("end ");
        auto verdicts0 = shooter.Lines("verdict "), verdicts1 = watcher.Lines("verdict ");
        EXPECT_EQ(ends0.size(), shots);
        EXPECT_EQ(ends1.size(), shots);
        EXPECT_EQ(verdicts0.size(), turns);
        EXPECT_EQ(verdicts1.size(), turns);
        for (size_t k = 0; k < std::min(ends0.size(), ends1.size()); ++k) {
            SCOPED_TRACE("shot " + ends0[k]);
            auto a = Fields(ends0[k]), b = Fields(ends1[k]);
            EXPECT_EQ(a["k"], b["k"]);
            EXPECT_EQ(a["change"], b["change"]);
            EXPECT_EQ(a["contacts"], b["contacts"]);
            EXPECT_EQ(a["kisses"], b["kisses"]);
            EXPECT_EQ(a["sizes"], b["sizes"]);
            EXPECT_EQ(a["fx"], b["fx"]);
            auto pa = Numbers(a["balls"]), pb = Numbers(b["balls"]);
            EXPECT_EQ(pa.size(), pb.size());
            for (size_t i = 0; i < std::min(pa.size(), pb.size()); ++i)
                EXPECT_NEAR(pa[i], pb[i], 1e-3f) << "ball " << i / 2;
            // The watcher's cue stands as the shooter's did at its last record.
            auto ca = Numbers(a["cue"]), cb = Numbers(b["cue"]);
            EXPECT_EQ(ca.size(), 4u);
            EXPECT_EQ(cb.size(), 4u);
            for (size_t i = 0; i < std::min({ca.size(), cb.size(), size_t(4)}); ++i)
                EXPECT_NEAR(ca[i], cb[i], i == 2 ? 0.05f : 1e-3f) << "cue " << i;
        }
        std::vector<std::map<std::string, std::string>> out;
        for (size_t k = 0; k < std::min(verdicts0.size(), verdicts1.size()); ++k) {
            SCOPED_TRACE("turn " + verdicts0[k]);
            auto va = Fields(verdicts0[k]), vb = Fields(verdicts1[k]);
            EXPECT_EQ(va["k"], vb["k"]);
            EXPECT_EQ(va["change"], vb["change"]);
            EXPECT_EQ(va["score"], vb["score"]);
            EXPECT_EQ(va["over"], vb["over"]);
            EXPECT_EQ(va["sizes"], vb["sizes"]);
            // The watcher's clock is the owner's, as of the last network tick.
            EXPECT_NEAR(std::stoi(va["clock"]), std::stoi(vb["clock"]), 2);
            out.push_back(va);
        }
        // Both saw the same turns: whose, and whether the cue was handed over.
        EXPECT_EQ(shooter.Lines("turn "), watcher.Lines("turn "));
        return out;
    }

    // A device busy with its frames on a loaded machine is not taken for gone too soon.
    ServerProcess server{4000};
    Device shooter, watcher;
};

// Four-ball from the standard set-up: a stroke that scores (the turn stays), then strokes that miss
// (the turn passes each time), played by both seats; some bank off cushions before any ball.
TEST_F(OnlineMatch, FourBallStrokesReplayAlikeOnBothDevices) {
    Play("four", "74,0.6;30,0.6;200,0.8;120,0.5");
    auto verdicts = ExpectAgreement(4, 4);
    ASSERT_EQ(verdicts.size(), 4u);
    EXPECT_EQ(verdicts[0]["change"], "0");
    EXPECT_EQ(verdicts[0]["score"], "1,0");
    EXPECT_EQ(verdicts[1]["change"], "1");
    // Seat 1 played the third stroke on its own device; seat 0's replayed it.
    EXPECT_EQ(shooter.Lines("shot ").size() + watcher.Lines("shot ").size(), 4u);
    EXPECT_EQ(watcher.Lines("shot k=2").size(), 1u);
    for (auto* d : {&shooter, &watcher}) {
        auto done = Fields(d->Lines("done ").at(0));
        EXPECT_EQ(done["dropped"], "0");
    }
}

// A fight where the shooter arms a skill before each stroke (breaker, booster, blade, grow): the watcher
// arms the same skill from the stream, and the balls still end where the shooter's did. The last stroke
// is so soft that the balls rest before the stick is withdrawn.
TEST_F(OnlineMatch, SkillsChosenByTheShooterAreArmedOnTheWatcher) {
    Play("four", "s0:74,0.6;s1:30,0.6;s2:200,0.8;s3:120,0.5;200,0.02");
    auto verdicts = ExpectAgreement(5, 5);
    auto s0 = shooter.Lines("skill "), s1 = watcher.Lines("skill ");
    std::vector<std::string> all = s0;
    all.insert(all.end(), s1.begin(), s1.end());
    ASSERT_EQ(all.size(), 8u) << "each stroke's skill said once by the shooter and once by the watcher";
    std::map<std::string, int> seen;
    for (const std::string& line : all) {
        EXPECT_NE(line.find("armed=1"), std::string::npos) << line;
        ++seen[line];
    }
    for (const auto& [line, count] : seen) EXPECT_EQ(count, 2) << line << ": not the same on both devices";

    // Each skill's effect showed on both tables (compared above): the first ball met broke, the jet
    // fired, the blade was out; the grow and the plain stroke showed none of them.
    const char* effects[] = {"3,0,0", "-1,1,0", "-1,0,1", "-1,0,0", "-1,0,0"};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Fields(shooter.Lines("end k=" + std::to_string(k)).at(0))["fx"], effects[k])
            << "shot " << k;

    // Grown on both tables while the grown balls ran (and the grown stroke moved them: the grow holds
    // the cue until it is done), and the size given back on both when they stopped.
    auto before = Fields(shooter.Lines("end k=2").at(0)), grown = Fields(shooter.Lines("end k=3").at(0));
    EXPECT_EQ(grown["sizes"], "11.000,11.000,11.000,11.000");
    EXPECT_NE(Numbers(grown["balls"]), Numbers(before["balls"]));
    ASSERT_EQ(verdicts.size(), 5u);
    EXPECT_EQ(verdicts[3]["sizes"], "9.000,9.000,9.000,9.000");
}

// Three-ball: the opening line-up is drawn by seat 0 and is the same on both tables.
TEST_F(OnlineMatch, ThreeBallLineUpIsSharedAndEveryShotAgrees) {
    Play("three", "10,0.9;200,0.9,0.5,0.5;45,1");
    auto l0 = shooter.Lines("lineup "), l1 = watcher.Lines("lineup ");
    ASSERT_EQ(l0.size(), 1u);
    EXPECT_EQ(l0, l1);
    std::stringstream in(l0[0].substr(7));
    for (int i = 0, o = 9; i < 3; ++i) {
        in >> o;
        EXPECT_TRUE(o >= -1 && o <= 1) << l0[0];
    }
    ExpectAgreement(3, 3);
}

// The turn player lets the shot clock run out: both devices run the time-out and pass the turn, and
// the other seat's stroke that follows is replayed as usual.
TEST_F(OnlineMatch, TimeOutPassesTheTurnOnBothDevices) {
    Play("four", "74,0.6;t;30,0.6");
    auto verdicts = ExpectAgreement(3, 2);
    ASSERT_EQ(verdicts.size(), 3u);
    EXPECT_EQ(verdicts[1]["change"], "1");
    EXPECT_EQ(shooter.Lines("timeout ").size(), 1u);
    EXPECT_EQ(watcher.Lines("shot k=2").size(), 1u);
}

// The shooter's process dies while its balls run: the watcher never ends that shot by itself, stops
// replaying when the room reports the leave, and finishes cleanly.
TEST_F(OnlineMatch, ShooterKilledMidShotLeavesTheWatcherToTheLeaveHandling) {
    shooter = Start(0, "four", "74,0.6;30,0.6", {"--die-after-shot", "0"});
    watcher = Start(1, "four", "74,0.6;30,0.6");
    ASSERT_TRUE(shooter.proc->Expect("shot k=0", kMatchWait));
    auto left = watcher.proc->Expect("left ", kMatchWait);
    ASSERT_TRUE(left) << "the watcher never heard that the shooter left";
    EXPECT_EQ(Fields(*left)["k"], "0");
    EXPECT_EQ(Fields(*left)["replaying"], "0");
    EXPECT_TRUE(watcher.proc->Expect("done", kMatchWait));
    EXPECT_TRUE(watcher.Lines("end ").empty());
}

}  // namespace
