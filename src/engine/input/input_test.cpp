/*
 * Drives Input through its injection calls and checks what the game would read in each frame. The
 * first fixture calls BeginFrame itself, so injected events stay queued until the test starts a
 * frame. The second runs a headless application whose input hook makes the same call, and watches
 * the result from a component. Input keeps its state in statics, so both fixtures reset it before
 * and after a test.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override {
        Input::Reset();
        // Reset leaves the registered UI in place, and it may point to an object local to the
        // test.
        Input::SetPointerOverUi(nullptr);
    }
    struct Seen {
        bool down, held, up;
        bool operator==(const Seen&) const = default;
    };
    // Starts one frame and returns the primary pointer's three flags, so that a single comparison
    // covers them.
    static Seen Frame() {
        Input::BeginFrame();
        return {Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp()};
    }
};

TEST_F(InputTest, PressHoldReleaseOverFrames) {
    EXPECT_EQ(Frame(), (Seen{false, false, false}));
    Input::InjectPointerDown({100, 200});
    // Held is already true in the frame of the press, and already false in the frame of the
    // release.
    EXPECT_EQ(Frame(), (Seen{true, true, false}));
    EXPECT_EQ(Input::pointerPosition(), Vector2(100, 200));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    Input::InjectPointerMove({130, 190});
    EXPECT_EQ(Frame(), (Seen{false, true, false}));
    // The delta is the new position minus the last one: 130 - 100 and 190 - 200.
    EXPECT_EQ(Input::pointerDelta(), Vector2(30, -10));
    Input::InjectPointerUp({140, 190});
    EXPECT_EQ(Frame(), (Seen{false, false, true}));
    EXPECT_EQ(Input::pointerPosition(), Vector2(140, 190));
    EXPECT_EQ(Frame(), (Seen{false, false, false}));
}

// A click shorter than a frame must not vanish: the game sees the press, then the release.
TEST_F(InputTest, ATapBetweenTwoFramesIsSpreadOverTwo) {
    Input::InjectPointerDown({10, 10});
    Input::InjectPointerUp({10, 10});
    Input::InjectPointerDown({20, 20});
    // The release is refused while the finger is in its Began phase, and the queue stops there, so
    // the second press waits behind it. In the next frame the release passes and the second press
    // is refused, because the finger has just ended. The third frame drops that finger and presses
    // again.
    EXPECT_EQ(Frame(), (Seen{true, true, false}));
    EXPECT_EQ(Frame(), (Seen{false, false, true}));
    EXPECT_EQ(Frame(), (Seen{true, true, false}));
    EXPECT_EQ(Input::pointerPosition(), Vector2(20, 20));
}

TEST_F(InputTest, StrayReleasesAndRepeatedPressesChangeNothing) {
    // No finger matches this release, so it is consumed; left in the queue it would block whatever
    // follows.
    Input::InjectPointerUp({5, 5});
    EXPECT_EQ(Frame(), (Seen{false, false, false}));
    Input::InjectPointerDown({5, 5});
    // A press of a finger that is already down is consumed without effect, so the next frame reads
    // as a hold and not as a new press.
    Input::InjectPointerDown({6, 6});
    EXPECT_EQ(Frame(), (Seen{true, true, false}));
    EXPECT_EQ(Frame(), (Seen{false, true, false}));
}

TEST_F(InputTest, MouseIsTheFirstTouchAndASecondFingerNeverTakesOver) {
    Input::InjectPointerDown({50, 50}, 0);
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::InjectPointerDown({300, 300}, 7);
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Input::InjectPointerMove({310, 300}, 7);  // the second finger does not move the pointer
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerPosition(), Vector2(50, 50));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    Input::InjectPointerUp({50, 50}, 0);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);  // still listed in the frame it ended
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_FALSE(Input::GetPointer());  // the remaining finger is not promoted mid-gesture
    // There is no primary pointer now, but only id 0 may hover, so finger 7 moves its own touch
    // and leaves the pointer where it was.
    Input::InjectPointerMove({400, 300}, 7);
    Input::BeginFrame();
    EXPECT_EQ(Input::pointerPosition(), Vector2(50, 50));
    Input::InjectPointerDown({60, 60}, 0);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetPointerDown());
    // Finger 7 is older, yet the mouse comes first because BeginFrame lists the primary pointer
    // ahead of the others.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(-1).fingerId, 0);  // out of range gives an empty touch
}

TEST_F(InputTest, BackKeyReadsOnRelease) {
    Input::InjectKey(KeyCode::Escape, true);
    Input::InjectKey(KeyCode::Escape, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // The key went down in this frame, so its release is still queued.
    EXPECT_FALSE(Input::GetBackKeyUp());
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetBackKeyUp());
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetBackKeyUp());
}

TEST_F(InputTest, OverUiIsFalseUntilTheUiAnswers) {
    Input::InjectPointerDown({10, 700});
    Input::BeginFrame();
    EXPECT_FALSE(Input::IsPointerOverUI());
    struct BottomBar : PointerOverUi {
        bool IsOverUi(Vector2 p) override { return p.y > 600; }
    } bar;
    Input::SetPointerOverUi(&bar);
    // The UI is asked at the moment of the call with the current pointer position, so no new frame
    // is needed; 700 lies above the limit of 600.
    EXPECT_TRUE(Input::IsPointerOverUI());
    Input::SetPointerOverUi(nullptr);
}

TEST_F(InputTest, CancelEndsTheGestureAndResetForgetsEverything) {
    Input::InjectPointerDown({1, 1});
    Input::BeginFrame();
    // The event keeps its default pointerId 0, which is the pointer pressed above.
    InputEvent cancel;
    cancel.kind = InputEvent::Kind::PointerCancel;
    Input::Push(cancel);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Input::InjectPointerDown({1, 1});
    Input::InjectKey(KeyCode::Space, true);
    // The press and the key are still queued here, so this shows that Reset empties the queue as
    // well as the state.
    Input::Reset();
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetPointerDown());
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace

#include "engine/core/test_support.h"

namespace {

// Counts the frames in which a press or release was visible to Update, so a transition that lasted
// two frames would be counted twice.
struct Clicker : engine::Component {
    int downs = 0, ups = 0;
    engine::Vector2 at;
    void Update() override {
        if (engine::Input::GetPointerDown()) {
            ++downs;
            at = engine::Input::pointerPosition();
        }
        if (engine::Input::GetPointerUp()) ++ups;
    }
};

class HeadlessInput : public engine::EngineTest {
protected:
    void SetUp() override {
        engine::Input::Reset();
        hook = engine::Input::AttachTo(app);
    }
    void TearDown() override {
        app.onInput.Unsubscribe(hook);
        engine::Input::Reset();
        EngineTest::TearDown();
    }
    uint64_t hook = 0;
};

// What a game test does: inject a tap into the headless application and see a component react.
TEST_F(HeadlessInput, InjectedTapReachesComponentsInTwoFrames) {
    // The second hook finds the frame already begun and returns. A second BeginFrame would clear
    // the press before Update ran and apply the release in its place.
    const uint64_t second = engine::Input::AttachTo(app);  // attached twice: still one step per frame
    auto* c = engine::GameObject::Create("c")->AddComponent<Clicker>();
    app.Frame(1.0f / 60);
    engine::Input::InjectPointerDown({320, 240});
    engine::Input::InjectPointerUp({320, 240});
    app.Frame(1.0f / 60);
    EXPECT_EQ(c->downs, 1);
    EXPECT_EQ(c->ups, 0);
    EXPECT_EQ(c->at, engine::Vector2(320, 240));
    app.Frame(1.0f / 60);
    EXPECT_EQ(c->ups, 1);
    // Further frames without input must not repeat the press.
    app.RunFrames(3);
    EXPECT_EQ(c->downs, 1);
    app.onInput.Unsubscribe(second);
}

}  // namespace
