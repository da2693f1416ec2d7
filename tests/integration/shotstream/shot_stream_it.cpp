// Two devices of a match, each a realtime client with its own table and shot stream, through a running
// billiards-realtime: the shooter plays a series of strokes, the watcher replays them from the records,
// and after each both stand the same, counted the same contacts and agree on the turn.
#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include "engine/net/net_client.h"
#include "game/multiplayer/action_data.h"
#include "game/multiplayer/cue_channel.h"
#include "game/multiplayer/multi_action_data.h"
#include "realtime_fixture.h"

using namespace engine::net;

namespace {

constexpr uint32_t kCueView = 7;  // the cue's scene object, the same id on both devices

// One device: its client, its table (moved by the test's script on the shooter, by the records on
// the watcher) and what the match saw.
struct DeviceHost : ShotHost {
    NetClient client;
    CueChannel channel{client, kCueView};
    MultiActionData mad{*this};
    float t = 0;
    bool over = false;
    CueState cue;
    std::array<BallState, 4> balls{};
    std::vector<std::array<int, 2>> hits;
    std::vector<int> cushions;
    std::vector<bool> turnEnds;

    DeviceHost() {
        channel.Bind(&mad);
        channel.onChangeTurn = [this](bool b) { MultiTurnEnd(b); };
    }
    float Now() override { return t; }
    bool Connected() override { return channel.Connected(); }
    bool GameOver() override { return over; }
    bool OwnsCue() override { return channel.OwnsCue(); }
    CueState ReadCue() override { return cue; }
    void WriteCue(const CueState& c) override { cue = c; }
    BallState ReadBall(int i) override { return balls[size_t(i)]; }
    void WriteBall(int i, const BallState& b) override { balls[size_t(i)] = b; }
    void SendMoveData(const std::vector<uint8_t>& b) override { channel.SendMoveData(b); }
    void SendChangeTurn(bool b) override { channel.SendChangeTurn(b); }
    void OnShoot(float) override {}
    void ShowSpark(float) override {}
    void OnClickSkill(int) override {}
    void MultiHitBall(int a, int b, engine::Vector3) override { hits.push_back({a, b}); }
    void MultiHitCushion(int a, int, engine::Vector3) override { cushions.push_back(a); }
    void MultiTurnEnd(bool b) override { turnEnds.push_back(b); }
    void SetTimeScale(float, float) override {}

    // The shooter's own contacts go to the stream and to its own count.
    void Hit(int a, int b) {
        mad.AddActionHitBall(20, a, b, 0, balls[size_t(a)].pos, {});
        hits.push_back({a, b});
    }
    void Cushion(int a) {
        mad.AddActionHitBall(30, a, 0, 1, balls[size_t(a)].pos, {});
        cushions.push_back(a);
    }
};

struct Stroke {
    const char* name;
    std::array<engine::Vector3, 4> velocity;   // units/s for the whole run
    std::vector<std::array<int, 2>> contacts;  // ball contacts (each body reports its own)
    std::vector<int> cushionBalls;
    bool turnChange;
};

class ShotStream : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto* d : {&a, &b}) d->client.Regions().Set("local", {"127.0.0.1", server.Port()});
        ConnectSettings settings;
        settings.appVersion = "Mode-Multi-1-ThreeBall-FightMode-0";
        ASSERT_TRUE(a.client.Connect(settings));
        ASSERT_TRUE(Until([&] { return a.client.IsConnected(); }));
        ASSERT_TRUE(a.client.CreateRoom({}));
        ASSERT_TRUE(Until([&] { return a.client.InRoom(); }));
        ASSERT_TRUE(b.client.Connect(settings));
        ASSERT_TRUE(Until([&] { return b.client.IsConnected(); }));
        ASSERT_TRUE(b.client.JoinRandomRoom());
        ASSERT_TRUE(Until([&] { return a.client.Room().players.size() == 2 && b.client.InRoom(); }));
        for (auto* d : {&a, &b}) {
            d->mad.Setup();
            d->mad.StartSave(true);
        }
    }
    bool Until(const std::function<bool()>& pred, int ms = 5000) {
        for (int i = 0; i < ms; ++i) {
            a.client.Service();
            b.client.Service();
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // One physics millisecond on both devices, the network serviced between.
    void Step(DeviceHost& shooter, const Stroke* s) {
        for (auto* d : {&a, &b}) {
            d->t += 0.001f;
            if (d == &shooter && s)
                for (size_t i = 0; i < 4; ++i) {
                    d->balls[i].pos = d->balls[i].pos + s->velocity[i] * 0.001f;
                    d->balls[i].velocity = s->velocity[i];
                }
            d->mad.FixedUpdate();
        }
        a.client.Service();
        b.client.Service();
    }
    void Play(DeviceHost& shooter, const Stroke& s) {
        for (int ms = 0; ms < 400; ++ms) Step(shooter, nullptr);  // aiming
        shooter.mad.AddAction(1, 900, false);
        for (int ms = 0; ms < 1200; ++ms) {
            if (ms == 300)
                for (auto c : s.contacts) shooter.Hit(c[0], c[1]);
            if (ms == 600)
                for (int c : s.cushionBalls) shooter.Cushion(c);
            Step(shooter, &s);
            if (ms % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (auto& ball : shooter.balls) ball.velocity = {};
        shooter.mad.AddAction(100, 0, s.turnChange);
    }

    ServerProcess server;
    DeviceHost a, b;
};

TEST_F(ShotStream, WatcherReplaysEveryStrokeAndBothAgreeOnTheTurn) {
    const Stroke strokes[] = {
        {"cut that scores, turn stays",
         {{{3, 0, 1}, {0.5f, 0, -0.5f}, {-1, 0, 2}, {}}},
         {{0, 1}, {1, 0}, {0, 2}, {2, 0}},
         {0, 0, 0},
         false},
        {"bank that misses, turn passes", {{{-2, 0, 0.3f}, {}, {}, {0.1f, 0, 0}}}, {}, {0, 0}, true},
        {"object balls meet, turn passes back",
         {{{1, 0, -1}, {0, 0, 0}, {2, 0, 2}, {-2, 0, -2}}},
         {{0, 2}, {2, 0}, {2, 3}, {3, 2}},
         {0},
         true},
        {"soft stroke, turn stays", {{{}, {0.2f, 0, 0}, {}, {}}}, {}, {}, false},
    };
    for (const Stroke& s : strokes) {
        SCOPED_TRACE(s.name);
        DeviceHost& shooter = a.channel.OwnsCue() ? a : b;
        DeviceHost& watcher = &shooter == &a ? b : a;
        ASSERT_FALSE(watcher.channel.OwnsCue());
        for (auto* d : {&a, &b}) d->hits.clear(), d->cushions.clear(), d->turnEnds.clear();

        Play(shooter, s);
        // The watcher replays on its physics steps, the answer travels back.
        for (int ms = 0; ms < 20000 && (shooter.turnEnds.empty() || watcher.turnEnds.empty()); ++ms) {
            Step(shooter, nullptr);
            if (ms % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(shooter.turnEnds.empty());
        ASSERT_FALSE(watcher.turnEnds.empty());

        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(watcher.balls[i].pos.x, shooter.balls[i].pos.x, 1e-3f) << i;
            EXPECT_NEAR(watcher.balls[i].pos.z, shooter.balls[i].pos.z, 1e-3f) << i;
        }
        EXPECT_EQ(watcher.hits, shooter.hits);
        EXPECT_EQ(watcher.cushions, shooter.cushions);
        EXPECT_EQ(watcher.turnEnds, std::vector<bool>{s.turnChange});
        EXPECT_EQ(shooter.turnEnds, std::vector<bool>{s.turnChange});

        // The turn change routine on both devices: the cue to the next player, then the next turn.
        int next = s.turnChange ? watcher.client.LocalActor() : shooter.client.LocalActor();
        if (s.turnChange) {
            ASSERT_TRUE(a.channel.TakeCue(next));
            ASSERT_TRUE(b.channel.TakeCue(next));
        }
        ASSERT_TRUE(Until(
            [&] { return a.client.Controller(kCueView) == next && b.client.Controller(kCueView) == next; }));
        for (auto* d : {&a, &b}) d->mad.StartSave(true);
    }
    EXPECT_EQ(a.channel.Refused(), 0);
    EXPECT_EQ(b.channel.Refused(), 0);
}

}  // namespace

namespace {

const Stroke kPlain{"plain", {{{2, 0, 0}, {}, {}, {}}}, {{0, 2}}, {}, true};

TEST_F(ShotStream, CorruptRecordMidShotIsDroppedAndTheShotStillEnds) {
    DeviceHost& shooter = a;
    DeviceHost& watcher = b;
    ASSERT_TRUE(shooter.channel.OwnsCue());
    for (int ms = 0; ms < 400; ++ms) Step(shooter, nullptr);
    shooter.channel.SendMoveData({0xde, 0xad, 0xbe, 0xef});
    Play(shooter, kPlain);
    for (int ms = 0; ms < 20000 && watcher.turnEnds.empty(); ++ms) Step(shooter, nullptr);
    EXPECT_EQ(watcher.mad.Dropped(), 1);
    EXPECT_EQ(watcher.turnEnds, std::vector<bool>{true});
    EXPECT_NEAR(watcher.balls[0].pos.x, shooter.balls[0].pos.x, 1e-3f);
    EXPECT_EQ(watcher.hits, shooter.hits);
}

TEST_F(ShotStream, ShooterGoneMidShotLeavesTheWatcherToTheLeaveHandling) {
    DeviceHost& shooter = a;
    DeviceHost& watcher = b;
    for (int ms = 0; ms < 400; ++ms) Step(shooter, nullptr);
    shooter.mad.AddAction(1, 900, false);
    for (int ms = 0; ms < 300; ++ms) Step(shooter, &kPlain);
    // Replay until the ball is seen moving (aiming records queue up first when the network lags).
    for (int ms = 0; ms < 20000 && watcher.balls[0].pos.x <= 0.1f; ++ms) {
        Step(watcher, nullptr);
        if (ms % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(watcher.balls[0].pos.x, 0.1f);  // replaying has begun
    shooter.client.Disconnect();
    // Without the end record the turn does not end: the watcher waits for the room to report the
    // leave, which is the match's to handle. Records still on the way from the gone shooter are
    // refused, since the cue has fallen to the one left.
    ASSERT_TRUE(Until([&] { return watcher.client.Room().players.size() == 1; }, 8000));
    for (int ms = 0; ms < 3000; ++ms) Step(watcher, nullptr);
    EXPECT_TRUE(watcher.turnEnds.empty());
    watcher.mad.StartSave(false);  // what the other player leaving does
    EXPECT_FALSE(watcher.mad.StartSaveOn());
}

}  // namespace
