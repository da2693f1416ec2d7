/*
 * Checks when routines resume and when they end, by stepping a headless application frame by
 * frame. Each test starts coroutines on a Host component, runs a set number of frames or seconds,
 * then compares what the coroutines recorded in the log or in captured locals. Time advances only
 * through the app calls, so the expected frame numbers are exact.
 */
#include "engine/core/routine.h"

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/test_support.h"

using namespace engine;

namespace {
struct Host : Component {
    std::vector<std::string> log;
    Routine Steps() {
        log.push_back("start@" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        log.push_back("next@" + std::to_string(Time::frameCount()));
        co_await WaitSeconds(0.5f);
        log.push_back("half@" + std::to_string(Time::frameCount()));
        // The parent resumes in the same frame its child ends, which is why child and after-child
        // both log frame 32.
        co_await Child();
        log.push_back("after-child@" + std::to_string(Time::frameCount()));
    }
    Routine Child() {
        co_await NextFrame();
        log.push_back("child@" + std::to_string(Time::frameCount()));
    }
    // Counts its own resumptions through the caller's pointer, so that integer has to outlive the
    // routine.
    Routine Forever(int* n) {
        for (;;) {
            ++*n;
            co_await NextFrame();
        }
    }
};
}  // namespace

class Routines : public EngineTest {};

TEST_F(Routines, WaitsResumeOnTheRightFrames) {
    Host* h = GameObject::Create("h")->AddComponent<Host>();
    h->StartRoutine(h->Steps());
    EXPECT_EQ(h->log, (std::vector<std::string>{"start@0"})) << "a routine runs at once up to its first wait";
    app.RunFrames(40, 1.0f / 60.0f);
    // Frame 1: next. Half a second later (frame 31 at 60 fps), then the child a frame later.
    EXPECT_EQ(h->log,
              (std::vector<std::string>{"start@0", "next@1", "half@31", "child@32", "after-child@32"}));
}

TEST_F(Routines, WaitSecondsUsesScaledTime) {
    Host* h = GameObject::Create("h")->AddComponent<Host>();
    bool done = false;
    // Keep the lambda in a named local: its captures live in the closure, not in the coroutine
    // frame, and would dangle if the closure died before the wait ended.
    auto r = [&]() -> Routine {
        co_await WaitSeconds(1.0f);
        done = true;
    };
    Time::SetTimeScale(0.5f);
    h->StartRoutine(r());
    // At half speed 1.5 real seconds give 0.75 scaled, short of 1; the further 0.6 brings it to
    // 1.05.
    app.RunSeconds(1.5f);
    EXPECT_FALSE(done);
    app.RunSeconds(0.6f);
    EXPECT_TRUE(done);
}

TEST_F(Routines, EndSilentlyWithTheirComponent) {
    GameObject* go = GameObject::Create("h");
    Host* h = go->AddComponent<Host>();
    int a = 0, b = 0;
    h->StartRoutine(h->Forever(&a));
    RoutineId id = h->StartRoutine(h->Forever(&b));
    app.RunFrames(3);
    h->StopRoutine(id);
    int bStopped = b;
    app.RunFrames(3);
    EXPECT_EQ(b, bStopped);
    h->SetEnabled(false);
    int aDisabled = a;
    app.RunFrames(3);
    EXPECT_EQ(a, aDisabled) << "disabling ends the routines";
    h->SetEnabled(true);
    h->StartRoutine(h->Forever(&a));
    Destroy(go);
    app.RunFrames(3);
    // Destroy only marks the object until the end of a frame, so the count is read after frames
    // have run.
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(Routines, StopAllFromInsideARoutineIsSafe) {
    Host* h = GameObject::Create("h")->AddComponent<Host>();
    int n = 0;
    auto self = [&]() -> Routine {
        co_await NextFrame();
        ++n;
        // Stops the very routine that is executing; if its second wait still resumed, n would
        // reach 2 within the five frames.
        h->StopAllRoutines();
        co_await NextFrame();
        ++n;  // never reached
    };
    h->StartRoutine(self());
    app.RunFrames(5);
    EXPECT_EQ(n, 1);
}

TEST_F(Routines, WaitUntilAndEndOfFrame) {
    Host* h = GameObject::Create("h")->AddComponent<Host>();
    bool flag = false, passed = false, eof = false;
    int64_t eofFrame = -1;
    auto until = [&]() -> Routine {
        co_await WaitUntil([&] { return flag; });
        passed = true;
    };
    auto end = [&]() -> Routine {
        co_await EndOfFrame();
        eof = true;
        eofFrame = Time::frameCount();
    };
    h->StartRoutine(until());
    app.RunFrames(5);
    EXPECT_FALSE(passed);
    flag = true;
    app.RunFrames(1);
    EXPECT_TRUE(passed);
    // Starting from the input event puts the wait inside a running frame, so its end is still to
    // come; the guard prevents a second start once the routine has finished.
    app.onInput.Subscribe([&] {
        if (!eof && eofFrame == -1) h->StartRoutine(end());
    });
    app.RunFrames(1);
    EXPECT_TRUE(eof);
    EXPECT_EQ(eofFrame, Time::frameCount()) << "end of frame is the same frame";
}
