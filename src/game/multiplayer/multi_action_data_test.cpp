/*
 * Checks the shot stream without a scene or a network. A scripted host supplies the clock, the cue
 * and the balls and keeps what the stream sends or calls, and Device joins such a host to a
 * recorder that has already been started. Steps moves the host's clock and the recorder together,
 * so expected results can be worked out in ticks of 11 steps. The last test runs a shooter and a
 * watcher side by side and carries the bytes between them by hand.
 */
#include "game/multiplayer/multi_action_data.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/time.h"
#include "game/multiplayer/action_codec.h"

namespace {

// One device's table and network, scripted: the clock advances by the physics step, sends land in a
// list the test hands to the other device.
struct ScriptedHost : ShotHost {
    float t = 0;
    float step = 0.001f;
    float scale = 1;
    bool connected = true;
    bool over = false;
    bool owns = false;
    CueState cue;
    BallState balls[4];
    std::vector<std::vector<uint8_t>> sent;
    std::vector<bool> changeTurnSent;
    std::vector<bool> turnEnds;
    std::vector<float> shots;
    std::vector<std::array<int, 2>> hits;
    std::vector<int> cushions;
    int applied = 0;

    float Now() override { return t; }
    bool Connected() override { return connected; }
    bool GameOver() override { return over; }
    bool OwnsCue() override { return owns; }
    CueState ReadCue() override { return cue; }
    void WriteCue(const CueState& c) override { cue = c; }
    BallState ReadBall(int i) override { return balls[i]; }
    void WriteBall(int i, const BallState& b) override {
        balls[i] = b;
        // Replay writes all four balls for each record, so counting ball 0 alone counts the
        // records applied.
        if (i == 0) ++applied;
    }
    void SendMoveData(const std::vector<uint8_t>& b) override { sent.push_back(b); }
    void SendChangeTurn(bool b) override { changeTurnSent.push_back(b); }
    void OnShoot(float f) override { shots.push_back(f); }
    void ShowSpark(float) override {}
    void OnClickSkill(int) override {}
    void MultiHitBall(int a, int b, engine::Vector3) override { hits.push_back({a, b}); }
    void MultiHitCushion(int a, int, engine::Vector3) override { cushions.push_back(a); }
    void MultiTurnEnd(bool b) override { turnEnds.push_back(b); }
    // Kept here and not passed on, so these tests leave the engine's own clock alone. Steps does
    // not read the values either: its clock moves 0.001 s per step at any scale.
    void SetTimeScale(float s, float fixedStep) override {
        scale = s;
        step = fixedStep;
    }
};

struct Device {
    ScriptedHost host;
    // Declared after host, because members are built in that order and the recorder keeps a
    // reference to it.
    MultiActionData mad{host};
    explicit Device(bool shooter) {
        host.owns = shooter;
        mad.Setup();
        // Takes the seed time at t = 0, so a watcher's start delay runs from the beginning of the
        // test.
        mad.StartSave(true);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            host.t += 0.001f;  // real time per physics step
            mad.FixedUpdate();
        }
    }
};

// Fields other than these two keep their defaults; the action and the end flag are what steer the
// queue and the playback speed.
stActionData Record(int16_t action, bool completed = false) {
    stActionData d;
    d.iAction = action;
    d.bCompleted = completed;
    return d;
}

TEST(MultiActionData, ShooterSendsEvery11thStepAndOnlyWhileConnectedAndInPlay) {
    Device s(true);
    s.Steps(10);
    EXPECT_TRUE(s.host.sent.empty());
    s.Steps(1);
    EXPECT_EQ(s.host.sent.size(), 1u);
    // Ten more ticks: 1 + 10 = 11 records.
    s.Steps(110);
    EXPECT_EQ(s.host.sent.size(), 11u);

    s.host.connected = false;
    s.Steps(110);
    // A direct action is refused as well, by AddAction's own connection check.
    s.mad.AddAction(1, 5, false);
    EXPECT_EQ(s.host.sent.size(), 11u);
    s.host.connected = true;
    s.host.over = true;
    // The ticks now get as far as AddAction, which refuses them because the game is over.
    s.Steps(110);
    EXPECT_EQ(s.host.sent.size(), 11u);
}

TEST(MultiActionData, WorkingRecordKeepsArgumentsBetweenSends) {
    Device s(true);
    s.host.balls[2].pos = {5, 0.75f, -1.25f};
    // The seed time was taken at 0, so the records carry fTime 2.5.
    s.host.t = 2.5f;
    s.mad.AddAction(1, 880, false);
    s.mad.AddActionHitBall(20, 0, 2, 0, {1, 2, 3}, {});
    s.mad.AddActionHitBall(30, 1, 0, 2, {4, 5, 6}, {});
    s.mad.AddAction(-1, 0, false);
    ASSERT_EQ(s.host.sent.size(), 4u);
    auto shot = action_codec::Decode(s.host.sent[0]).data;
    auto hit = action_codec::Decode(s.host.sent[1]).data;
    auto cushion = action_codec::Decode(s.host.sent[2]).data;
    auto state = action_codec::Decode(s.host.sent[3]).data;
    ASSERT_TRUE(shot && hit && cushion && state);
    EXPECT_EQ(shot->iAction, 1);
    EXPECT_EQ(shot->CueForce, 880);
    EXPECT_FLOAT_EQ(shot->fTime, 2.5f);
    EXPECT_EQ(shot->ballpos[2].z, -1.25f);
    EXPECT_EQ(hit->iHitBall, (std::array<int32_t, 2>{0, 2}));
    EXPECT_EQ(hit->CueForce, 880);
    // The cushion sets entry 0 only; entry 1 keeps the last ball contact.
    EXPECT_EQ(cushion->iHitBall, (std::array<int32_t, 2>{1, 2}));
    EXPECT_EQ(cushion->iType, 2);
    EXPECT_EQ(state->iAction, -1);
    // The state record sets no contact point, so it still carries the cushion's {4, 5, 6}.
    EXPECT_EQ(state->HitBallPos.z, 6);
    EXPECT_EQ(s.mad.Working().iAction, -1);

    // Slowed on purpose, so that the return to 1 with the end record can be seen.
    s.mad.SetTimeScale(0.6f);
    s.mad.AddAction(100, 0, true);
    auto end = action_codec::Decode(s.host.sent.back()).data;
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->bCompleted && end->bTurnChange);
    EXPECT_FALSE(s.mad.StartSaveOn());
    EXPECT_EQ(s.host.scale, 1);
    s.Steps(110);  // recording has ended
    // The four records above and the end record; the ten ticks since have added none.
    EXPECT_EQ(s.host.sent.size(), 5u);
}

TEST(MultiActionData, WatcherWaitsThenAppliesOneRecordPer11Steps) {
    Device w(false);
    for (int i = 0; i < 40; ++i) w.mad.SendMoveData(action_codec::Encode(Record(-1)));
    w.Steps(297);  // 0.297 s: 27 ticks, all inside the start delay
    EXPECT_EQ(w.host.applied, 0);
    // Five ticks at 0.308 to 0.352 s, all past the 0.3 s delay, take one record each.
    w.Steps(11 * 5);
    EXPECT_EQ(w.host.applied, 5);
}

TEST(MultiActionData, PlaybackSpeedFollowsTheBuffer) {
    Device w(false);
    // Uses up the start delay. 300 steps are 27 ticks and 3 steps over, so each Steps(11) below
    // still holds exactly one tick.
    w.Steps(300);
    w.mad.SendMoveData(action_codec::Encode(Record(1)));
    // With the shot in front this makes 12 waiting. Replaying the shot marks the balls as moving,
    // without which the speed would never drop.
    for (int i = 0; i < 11; ++i) w.mad.SendMoveData(action_codec::Encode(Record(-1)));
    EXPECT_EQ(w.mad.TimeScale(), 1);
    struct Case {
        size_t queued;  // before the tick
        float scale;    // after it
    } cases[] = {{12, 1}, {11, 1}, {10, 1}, {9, 0.6f}, {8, 0.6f}};
    // Each pass takes one record, so the queue runs 12, 11, 10, 9, 8. At 10 the check sees 9 + 1 =
    // 10, above the limit; at 9 it sees 8 + 1 = 9 and slows.
    for (auto c : cases) {
        ASSERT_EQ(w.mad.Queue().size(), c.queued);
        w.Steps(11);
        EXPECT_EQ(w.mad.TimeScale(), c.scale) << c.queued << " waiting";
    }
    EXPECT_EQ(w.host.shots.size(), 1u);
    EXPECT_TRUE(w.mad.StartBallMove());
    EXPECT_FLOAT_EQ(w.host.step, 0.0006f);
    // 16 waiting restores full speed even while the balls run; the next ticks leave it there.
    while (w.mad.Queue().size() < 16) w.mad.SendMoveData(action_codec::Encode(Record(-1)));
    EXPECT_EQ(w.mad.TimeScale(), 1);
    // Takes one of the 16, and 15 + 1 is well above the slow limit of 9.
    w.Steps(11);
    EXPECT_EQ(w.mad.TimeScale(), 1);
    // The end record on arrival: full speed, and it stays there to the end.
    w.mad.SetTimeScale(0.6f);
    w.mad.SendMoveData(action_codec::Encode(Record(100, true)));
    EXPECT_TRUE(w.mad.EndData());
    EXPECT_EQ(w.mad.TimeScale(), 1);
    // The queue falls below 9 again here, but once the end record has arrived Replay chooses full
    // speed however few are waiting.
    while (!w.mad.Queue().empty()) {
        w.Steps(11);
        EXPECT_EQ(w.mad.TimeScale(), 1);
    }
}

TEST(MultiActionData, SlowMotionSlowsTheEnginesClockAndShortensItsPhysicsStep) {
    struct EngineHost : ScriptedHost {
        // Goes past the scripted override to ShotHost's default, the one that sets the engine's
        // clock.
        void SetTimeScale(float s, float step) override { ShotHost::SetTimeScale(s, step); }
    } host;
    MultiActionData mad(host);
    mad.SetTimeScale(0.6f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.6f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.0006f);
    mad.SetTimeScale(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.001f);
    // The engine's clock is static and outlives this test, so it must not stay changed for the
    // tests after it.
    engine::Time::Reset();
}

TEST(MultiActionData, CorruptRecordIsDroppedAndTheStreamGoesOn) {
    Device w(false);
    auto good = action_codec::Encode(Record(-1));
    auto bad = good;
    // Changes one byte and keeps the length, so the record has to be refused for its content.
    bad[bad.size() / 2] ^= 0x5a;
    EXPECT_TRUE(w.mad.SendMoveData(good));
    EXPECT_FALSE(w.mad.SendMoveData(bad));
    // Empty input is refused and counted like a damaged record, which makes the two drops expected
    // below.
    EXPECT_FALSE(w.mad.SendMoveData({}));
    EXPECT_TRUE(w.mad.SendMoveData(good));
    EXPECT_EQ(w.mad.Queue().size(), 2u);
    EXPECT_EQ(w.mad.Dropped(), 2);
}

TEST(MultiActionData, RecordAfterGameOverIsQueuedButNeverReplayed) {
    Device w(false);
    w.host.over = true;
    w.mad.StartSave(false);  // what game over does
    w.mad.SendMoveData(action_codec::Encode(Record(1)));
    w.mad.SendMoveData(action_codec::Encode(Record(100, true)));
    // About 181 ticks pass, and each stops at the recording flag that StartSave(false) cleared.
    // Receive does not look at that flag, which is why both records are still queued.
    w.Steps(2000);
    EXPECT_EQ(w.mad.Queue().size(), 2u);
    EXPECT_EQ(w.host.applied, 0);
    EXPECT_TRUE(w.host.shots.empty());
    EXPECT_TRUE(w.host.turnEnds.empty());
}

// A shot from the shooter's stream to the watcher's table: every record in order, each hit replayed
// once, the end record leaves the balls where the shooter's stopped and ends the turn once.
TEST(MultiActionData, ShotTravelsFromShooterToWatcher) {
    for (bool turnChange : {true, false}) {
        Device s(true), w(false);
        auto pump = [&] {
            for (auto& b : s.host.sent) w.mad.SendMoveData(b);
            // Emptied after delivery, or the next pump would queue the same records again.
            s.host.sent.clear();
        };
        // These steps make 45 records (500 / 11), which wait in sent until the first pump. With
        // the shot the watcher then starts from a buffer of 46, while its own clock still has the
        // start delay ahead.
        s.Steps(500);  // aiming
        s.mad.AddAction(1, 1200, false);
        for (int ms = 0; ms < 1500; ++ms) {
            for (int i = 0; i < 4; ++i) {
                s.host.balls[i].pos.x += 0.002f * float(i + 1);
                // Matches the movement above: 0.002 in a step of 0.001 s is 2 units per second.
                s.host.balls[i].velocity = {2.0f * float(i + 1), 0, 0};
            }
            if (ms == 400) {  // two object balls meet: each body reports the contact
                s.mad.AddActionHitBall(20, 2, 3, 0, {1, 0, 1}, {});
                s.mad.AddActionHitBall(20, 3, 2, 0, {1, 0, 1}, {});
            }
            if (ms == 700) s.mad.AddActionHitBall(30, 0, 0, 1, {9, 0, 2}, {});
            s.Steps(1);
            w.Steps(1);
            pump();
        }
        // The end record must carry balls at rest; the watcher's velocities are compared with 0
        // below.
        for (auto& b : s.host.balls) b.velocity = {};
        s.mad.AddAction(100, 0, turnChange);
        pump();
        // The shot makes 186 records in all, and the watcher has replayed 109 by now. The other 77
        // need about 850 steps, so 4000 is only a stop for a stream that never ends.
        for (int i = 0; i < 4000 && w.mad.StartSaveOn(); ++i) w.Steps(1);

        EXPECT_FALSE(w.mad.StartSaveOn());
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(w.host.balls[i].pos.x, s.host.balls[i].pos.x, 1e-3f) << i;
            EXPECT_EQ(w.host.balls[i].velocity.x, 0) << i;
        }
        EXPECT_EQ(w.host.shots, std::vector<float>{1200});
        EXPECT_EQ(w.host.hits, (std::vector<std::array<int, 2>>{{2, 3}, {3, 2}}));
        EXPECT_EQ(w.host.cushions, std::vector<int>{0});
        EXPECT_EQ(w.host.changeTurnSent, std::vector<bool>{turnChange});
        EXPECT_EQ(w.host.turnEnds, std::vector<bool>{turnChange});
        EXPECT_EQ(w.mad.TimeScale(), 1);
        EXPECT_TRUE(s.host.changeTurnSent.empty());  // only the watcher answers
    }
}

}  // namespace
