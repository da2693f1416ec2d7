/*
 * Feeds hand-built SDL events to HandleSdlInputEvent and reads the outcome back through Input. The
 * handler only queues, so BeginFrame has to run before a test looks at any state. The events start
 * zeroed, so a mouse event counts as coming from a real mouse unless its device id is set.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/input/input.h"

using namespace engine;

namespace {

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    // A 800x600 window on a display with two pixels per point.
    SdlInputScale scale{800, 600, 1600, 1200};
};

TEST_F(SdlInputTest, MouseBecomesThePointerInPixelsFromTheBottomLeft) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    EXPECT_TRUE(HandleSdlInputEvent(e, scale));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetPointerDown());
    // Two pixels per point: x is 100 * 2, and y is 1200 - 50 * 2.
    EXPECT_EQ(Input::pointerPosition(), Vector2(200, 1100));
}

TEST_F(SdlInputTest, TouchesCountOnceAndOtherButtonsNotAtAll) {
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONDOWN;
    copy.button.button = SDL_BUTTON_LEFT;
    copy.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse echo of a finger
    EXPECT_FALSE(HandleSdlInputEvent(copy, scale));
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(HandleSdlInputEvent(right, scale));
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    EXPECT_TRUE(HandleSdlInputEvent(finger, scale));
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    // No mouse button is down, so the finger becomes the primary pointer.
    EXPECT_TRUE(Input::GetPointerDown());
    // Fractions of the drawable with y flipped: 0.25 * 1600 and (1 - 0.75) * 1200.
    EXPECT_EQ(Input::pointerPosition(), Vector2(400, 300));
}

TEST_F(SdlInputTest, WheelStepsAndTypedTextLastOneFrame) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    HandleSdlInputEvent(wheel, scale);
    // Steps that arrive before the same frame add up, here 2 + 2.
    HandleSdlInputEvent(wheel, scale);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // One character of several bytes, which must come through unchanged.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "\xED\x95\x9C");
    HandleSdlInputEvent(text, scale);
    Input::BeginFrame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 4));
    EXPECT_EQ(Input::inputString(), "\xED\x95\x9C");
    Input::BeginFrame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    EXPECT_EQ(Input::inputString(), "");
}

TEST_F(SdlInputTest, EscapeIsTheBackKeyAndLosingFocusLiftsThePointer) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    HandleSdlInputEvent(down, scale);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    HandleSdlInputEvent(key, scale);
    // The presses need a frame of their own: a release or cancel queued with them would be held
    // back until the following frame.
    Input::BeginFrame();
    key.type = SDL_KEYUP;
    HandleSdlInputEvent(key, scale);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    HandleSdlInputEvent(focus, scale);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetBackKeyUp());
    EXPECT_FALSE(Input::GetPointer());
}

}  // namespace
