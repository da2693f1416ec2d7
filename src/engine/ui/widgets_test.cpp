/*
 * Tests a slider, a text field and a scroll view as a player would use them. The fixtures build
 * their widget at the centre of the 800 x 600 screen; gestures and keys then go through Input, one
 * frame per step, or the widget is called directly, and values, callbacks and positions are read
 * back. Screen y grows upwards. Two tests push SDL events under the dummy video driver, to cover
 * compositions and wheel turns that arrive that way.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_test_support.h"

namespace engine {
namespace {

class SliderTest : public UiTest {
protected:
    // A 200-pixel track centred on the screen (x 300..500 or y 200..400) with fill and handle.
    Slider* MakeSlider(Slider::Direction d) {
        bool horizontal = d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft;
        auto* bg = ImageAt("slider", {0, 0}, horizontal ? Vector2{200, 20} : Vector2{20, 200});
        auto* slider = bg->gameObject().AddComponent<Slider>();
        slider->direction = d;
        RectTransform* fillArea = Element("fill area", {}, {}, &bg->transform());
        fillArea->Stretch();
        RectTransform* fill = ImageAt("fill", {}, {}, &fillArea->transform())->rectTransform();
        fill->sizeDelta = {0, 0};
        RectTransform* handleArea = Element("handle area", {}, {}, &bg->transform());
        handleArea->Stretch();
        RectTransform* handle = ImageAt("handle", {}, {20, 20}, &handleArea->transform())->rectTransform();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->SetValueWithoutNotify(0);
        return slider;
    }
};

// The value is the pointer's share of the track. A press at x 350 is 50 of 200 pixels from the
// left: 0.25 left to right, but 1 - 0.25 = 0.75 right to left. The vertical cases drag past the
// ends, to y 600 and y 100, where the value must clamp to 1.
TEST_F(SliderTest, DraggingSetsTheValueAlongTheTrackInEachDirection) {
    struct Case {
        Slider::Direction direction;
        Vector2 press, drag;
        float atPress, atDrag;
    } cases[] = {
        {Slider::Direction::LeftToRight, {350, 300}, {450, 300}, 0.25f, 0.75f},
        {Slider::Direction::RightToLeft, {350, 300}, {450, 300}, 0.75f, 0.25f},
        {Slider::Direction::BottomToTop, {400, 250}, {400, 600}, 0.25f, 1.0f},
        {Slider::Direction::TopToBottom, {400, 250}, {400, 100}, 0.75f, 1.0f},
    };
    for (const auto& c : cases) {
        Slider* slider = MakeSlider(c.direction);
        std::vector<float> reported;
        slider->onValueChanged += [&](float v) { reported.push_back(v); };
        Press(c.press);
        EXPECT_NEAR(slider->value(), c.atPress, 1e-3) << static_cast<int>(c.direction);
        MoveTo(c.drag);
        MoveTo(c.drag);  // no change, no report
        Release(c.drag);
        EXPECT_NEAR(slider->value(), c.atDrag, 1e-3) << static_cast<int>(c.direction);
        // One report for the press and one for the first move; the repeated move and the release
        // add none.
        ASSERT_EQ(reported.size(), 2u);
        EXPECT_NEAR(reported.back(), c.atDrag, 1e-3);
        // Destroyed within the pass: the callback refers to this pass's vector, and a slider left
        // on the same spot could take the next case's press.
        DestroyImmediate(&slider->gameObject());
    }
}

TEST_F(SliderTest, FillAndHandleFollowTheValueAndWholeNumbersSnap) {
    Slider* slider = MakeSlider(Slider::Direction::LeftToRight);
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->value(), 3);
    slider->SetValue(42);
    EXPECT_EQ(slider->value(), 10);
    slider->SetValue(7);
    Canvas::ForceUpdateCanvases();
    // Seven tenths of 200 pixels is 140, so the fill's right edge and the handle's centre both lie
    // at x 440.
    EXPECT_NEAR(slider->fillRect->GetWorldCorners()[2].x, 300 + 140, 1e-3);
    EXPECT_NEAR(slider->handleRect->transform().position().x, 440, 1e-3);
    // Grabbing the handle off-centre does not make it jump; moving drags it by the same amount.
    Press({445, 300});
    EXPECT_EQ(slider->value(), 7);
    // Twenty pixels are a tenth of the track, one unit of the 0 to 10 range: 7 becomes 8.
    MoveTo({465, 300});
    EXPECT_EQ(slider->value(), 8);
    Release({465, 300});
}

TEST_F(SliderTest, ADisabledSliderIgnoresThePointer) {
    Slider* slider = MakeSlider(Slider::Direction::LeftToRight);
    slider->SetInteractable(false);
    Drag({310, 300}, {490, 300});
    EXPECT_EQ(slider->value(), 0);
}

class InputFieldTest : public UiTest {
protected:
    // The field covers x 250..550 and y 280..320, so a tap at (400, 300) lands on it and one at
    // (20, 20) misses.
    InputField* MakeField() {
        auto* bg = ImageAt("field", {0, 0}, {300, 40});
        auto* field = bg->gameObject().AddComponent<InputField>();
        RectTransform* textArea = Element("text", {}, {}, &bg->transform());
        textArea->Stretch();
        field->textComponent = textArea->gameObject().AddComponent<Text>();
        field->textComponent->fontSize = 20;
        field->textComponent->alignment = TextAnchor::MiddleLeft;
        RectTransform* ph = Element("placeholder", {}, {}, &bg->transform());
        ph->Stretch();
        auto* phText = ph->gameObject().AddComponent<Text>();
        phText->text = "e-mail";
        field->placeholder = phText;
        return field;
    }
    // Sends the whole string as one text event, so a call counts as one change however long the
    // string is.
    void Type(const std::string& s) {
        InputEvent e;
        e.kind = InputEvent::Kind::Text;
        e.text = s;
        Input::Push(e);
        app.RunFrames(1);
    }
    void Key(KeyCode k) {
        Input::InjectKey(k, true);
        app.RunFrames(1);
        Input::InjectKey(k, false);
        app.RunFrames(1);
    }
};

TEST_F(InputFieldTest, TappingFocusesAndTypingEditsAtTheCaret) {
    InputField* field = MakeField();
    std::vector<std::string> changes, ends;
    field->onValueChanged += [&](const std::string& s) { changes.push_back(s); };
    field->onEndEdit += [&](const std::string& s) { ends.push_back(s); };
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    Tap({400, 300});
    ASSERT_TRUE(field->isFocused());
    Type("모래");
    Type("bear");
    EXPECT_EQ(field->text(), "모래bear");
    // Positions count characters, not bytes: two syllables and four letters make 6, though the
    // UTF-8 string is 10 bytes long.
    EXPECT_EQ(field->caretPosition(), 6);
    EXPECT_EQ(field->textComponent->text, "모래bear");
    EXPECT_FALSE(field->placeholder->gameObject().activeSelf());
    // Four steps left take the caret from 6 to 2, between the second syllable and the b. Backspace
    // then removes that syllable, the space goes in at 1, and Delete removes the b after the
    // caret.
    Key(KeyCode::LeftArrow);
    Key(KeyCode::LeftArrow);
    Key(KeyCode::LeftArrow);
    Key(KeyCode::LeftArrow);
    Key(KeyCode::Backspace);
    Type(" ");
    EXPECT_EQ(field->text(), "모 bear");
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text(), "모 ear");
    ASSERT_NE(field->caretObject(), nullptr);
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"모 ear"}));
    EXPECT_EQ(changes.back(), "모 ear");
    EXPECT_EQ(changes.size(), 5u);
}

// What is kept can depend on what stands before a character: a minus stays only at the start, a
// second decimal point or @ goes, and two dots in a row become one. Alphanumeric drops the Hangul
// syllable, while Standard keeps Hangul and drops the control character.
TEST_F(InputFieldTest, ContentTypesFilterWhatIsTyped) {
    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* kept;
    } cases[] = {
        {InputField::ContentType::IntegerNumber, "-12a-3.4", "-1234"},
        {InputField::ContentType::Pin, "12 34x56", "123456"},
        {InputField::ContentType::DecimalNumber, "1.2.3", "1.23"},
        {InputField::ContentType::Alphanumeric, "ab c_1한", "abc1"},
        {InputField::ContentType::EmailAddress, "me@x@y..kr 한", "me@xy.kr"},
        {InputField::ContentType::Standard, "한글 text\x01", "한글 text"},
    };
    for (const auto& c : cases) {
        InputField* field = MakeField();
        field->contentType = c.type;
        field->ActivateInputField();
        field->ProcessText(c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.typed;
        DestroyImmediate(&field->gameObject());
    }
}

TEST_F(InputFieldTest, LimitsMasksAndClickingElsewhereEndsTheEdit) {
    InputField* field = MakeField();
    field->contentType = InputField::ContentType::Pin;
    field->characterLimit = 6;
    int ends = 0;
    field->onEndEdit += [&](const std::string&) { ++ends; };
    Tap({400, 300});
    Type("12345678");
    EXPECT_EQ(field->text(), "123456");
    EXPECT_EQ(field->textComponent->text, "******");
    field->SetText("9876543");
    EXPECT_EQ(field->text(), "987654");
    Tap({20, 20});  // outside: deselects
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, 1);
    Type("1");
    EXPECT_EQ(field->text(), "987654");
}

TEST_F(InputFieldTest, TheCaretSitsAfterTheLastCharacter) {
    InputField* field = MakeField();
    field->caretBlinkRate = 0;
    Tap({400, 300});
    Type("WW");
    app.RunFrames(1);
    ASSERT_NE(field->caretObject(), nullptr);
    EXPECT_TRUE(field->caretObject()->activeSelf());
    Canvas::ForceUpdateCanvases();
    float caretX = field->caretObject()->transform().position().x;
    TextLayout l = field->textComponent->Layout();
    ASSERT_EQ(l.chars.size(), 2u);
    // The layout's x runs from the centre of the text rect, so 250 (the field's left edge) plus
    // half the width, 150, turns it into a screen x. The caret belongs at the right edge of the
    // second W.
    EXPECT_NEAR(caretX, 250 + l.chars[1].x1 + 150, 0.5);
    EXPECT_GT(caretX, 260);
}

TEST_F(InputFieldTest, AnInputMethodsCompositionShowsAtTheCaretUntilCommitted) {
    // SDL reads the driver name when video starts, so the variable is set first; the dummy driver
    // needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    InputField* field = MakeField();
    Tap({400, 300});
    Type("ab");
    Key(KeyCode::LeftArrow);
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::snprintf(e.edit.text, sizeof e.edit.text, "%s", "한");
    SDL_PushEvent(&e);
    app.RunFrames(1);
    EXPECT_EQ(field->composition(), "한");
    EXPECT_EQ(field->text(), "ab") << "not typed yet";
    EXPECT_EQ(field->textComponent->text, "a한b");
    EXPECT_FALSE(field->placeholder->gameObject().activeSelf());
    // The method commits: the syllable arrives as typed text and the composition ends.
    SDL_Event commit{};
    // This event carries no text and only ends the composition; the syllable itself comes through
    // Input in Type.
    commit.type = SDL_TEXTINPUT;
    SDL_PushEvent(&commit);
    Type("한");
    EXPECT_EQ(field->composition(), "");
    EXPECT_EQ(field->text(), "a한b");
    EXPECT_EQ(field->textComponent->text, "a한b");
    // Drops what is left in the queue, so that a later test does not find this test's events.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    DestroyImmediate(&field->gameObject());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
}

class ScrollRectTest : public UiTest {
protected:
    // A 200 x 200 view at the centre (x 300..500, y 200..400) over a 200 x 1000 list, top aligned.
    void SetUp() override {
        UiTest::SetUp();
        auto* view = ImageAt("view", {0, 0}, {200, 200});
        view->gameObject().AddComponent<RectMask2D>();
        scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll->horizontal = false;
        // With inertia the list would glide on after a release, and the exact positions expected
        // below would not hold.
        scroll->inertia = false;
        content = Element("content", {}, {0, 1000}, &view->transform());
        // The anchors span the view's top edge, so a width of 0 means as wide as the view. With
        // the pivot at the top too, anchoredPosition.y is how far the list has moved up: 0 shows
        // the top and 1000 - 200 = 800 the bottom.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        scroll->content = content;
        scroll->onValueChanged += [this](Vector2 v) { reported.push_back(v.y); };
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<float> reported;
};

TEST_F(ScrollRectTest, DraggingMovesTheContentAndReportsThePosition) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);
    Drag({400, 250}, {400, 350});
    EXPECT_NEAR(content->anchoredPosition.y, 100, 1e-3);
    // 100 of the 800 hidden pixels have passed, and the position runs from 1 at the top to 0 at
    // the bottom: 0.875.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 100.0f / 800, 1e-4);
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back(), 1 - 100.0f / 800, 1e-4);
}

// The pointer goes 200 pixels down from the press while the list is already at its top, so the
// content may follow only part of the way and must return after the release.
TEST_F(ScrollRectTest, AnElasticEdgeGivesWayAndSpringsBack) {
    Press({400, 350});
    MoveTo({400, 300});
    MoveTo({400, 150});  // pulls the top of the list down past the edge
    EXPECT_LT(content->anchoredPosition.y, 0);
    EXPECT_GT(content->anchoredPosition.y, -200) << "rubber band, not one to one";
    Release({400, 150});
    app.RunSeconds(1);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5);
}

// One wheel step moves 20 pixels: 3 steps give 60, and 10 steps back, 200 pixels, stop at 0. At
// the bottom, 800, a drag of 140 more pixels must change nothing.
TEST_F(ScrollRectTest, TheWheelScrollsAndAClampedViewStopsAtTheEnds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    EventSystem::current()->Scroll({400, 300}, {0, -3});  // wheel down
    EXPECT_NEAR(content->anchoredPosition.y, 60, 1e-3);
    EventSystem::current()->Scroll({400, 300}, {0, 10});
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition.y, 800, 1e-3);
    Drag({400, 250}, {400, 390});
    EXPECT_NEAR(content->anchoredPosition.y, 800, 1e-3);
    // Outside the view the wheel does nothing.
    EventSystem::current()->Scroll({50, 50}, {0, 3});
    EXPECT_NEAR(content->anchoredPosition.y, 800, 1e-3);
}

TEST_F(ScrollRectTest, SdlWheelEventsReachTheViewUnderThePointer) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    MoveTo({400, 300});
    app.RunFrames(1);  // the event system starts watching the window's events
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;  // towards the player: further down the list
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
    SDL_PumpEvents();
    // The queue is emptied before the frame runs, so the scroll can come only from what was caught
    // earlier; two steps make 40 pixels.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    app.RunFrames(1);
    EXPECT_NEAR(content->anchoredPosition.y, 40, 1e-3);
    DestroyImmediate(&EventSystem::current()->gameObject());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
}

TEST_F(ScrollRectTest, ADragThatStartsOnAButtonScrollsInsteadOfClicking) {
    auto* item = ImageAt("item", {0, -50}, {180, 80}, &content->transform());
    // Anchored to the list's top centre, 50 below it and 80 high: the button covers screen y
    // 310..390, so the tap and the drag both begin on it.
    item->rectTransform()->anchorMin = item->rectTransform()->anchorMax = {0.5f, 1};
    auto* button = item->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick += [&] { ++clicks; };
    Tap({400, 350});
    EXPECT_EQ(clicks, 1);
    // The pointer comes up at y 380, still over the button, so it is the drag itself that has to
    // cancel the click.
    Drag({400, 350}, {400, 380});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(content->anchoredPosition.y, 30, 1e-3);
    EXPECT_FALSE(button->isPointerDown());
    // Parts of the list outside the view are masked away from the pointer.
    auto* hiddenImage = ImageAt("hidden", {0, -260}, {180, 80}, &content->transform());
    hiddenImage->rectTransform()->anchorMin = hiddenImage->rectTransform()->anchorMax = {0.5f, 1};
    auto* hidden = hiddenImage->gameObject().AddComponent<Button>();
    hidden->onClick += [&] { clicks += 100; };
    // The list has moved up 30, so its top is at y 430 and the hidden button covers 130..210. This
    // tap is inside the button but below the view's edge at 200; a click would show as 101.
    Tap({400, 150});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine
