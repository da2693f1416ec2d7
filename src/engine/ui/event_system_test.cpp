/*
 * Checks which object a pointer event reaches and what the controls make of it. Tests place images
 * with the fixture's helpers, drive the pointer through press, move and release, then read the log
 * of a Probe or a button's click count. The numbers used put an image at offset {0, 0} around
 * screen point (400, 300). The last test removes the live event system and lets a scene with two
 * canvases bring one back.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/ui_test_support.h"

namespace engine {
namespace {

// Records what reaches it.
class Probe : public Component,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler {
public:
    // One list for the three events, so a test can compare their order as well as their number.
    std::vector<std::string> log;
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
};

using EventSystemTest = UiTest;

TEST_F(EventSystemTest, ThePointerGoesToTheTopmostTarget) {
    // This image covers x 300 to 500 and the next one 350 to 550, so x = 450 lies in both and x =
    // 320 only in this one.
    auto* below = ImageAt("below", {0, 0}, {200, 200})->gameObject().AddComponent<Probe>();
    auto* above = ImageAt("above", {50, 0}, {200, 200})->gameObject().AddComponent<Probe>();
    // Overlap: the later sibling is on top.
    Tap({450, 300});
    EXPECT_EQ(above->log, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(below->log.empty());
    // Only the lower one is under this point.
    Tap({320, 300});
    // Each tap adds three entries (down, up, click), so the expected size grows 3, 6, 9 with the
    // taps that get through.
    EXPECT_EQ(below->log.size(), 3u);

    // A graphic that is no raycast target lets the pointer through; so does a group that blocks nothing.
    above->GetComponent<Image>()->raycastTarget = false;
    Tap({450, 300});
    EXPECT_EQ(below->log.size(), 6u);
    // Switched back on first, so that the group alone is what lets the next tap through.
    above->GetComponent<Image>()->raycastTarget = true;
    above->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap({450, 300});
    EXPECT_EQ(below->log.size(), 9u);
    // Still the three entries of the first tap: neither later tap at this point reached the upper
    // image.
    EXPECT_EQ(above->log.size(), 3u);

    // A canvas with a higher sorting order is above the first one everywhere.
    GameObject* overlay = GameObject::Create("overlay");
    overlay->AddComponent<Canvas>()->sortingOrder = 10;
    ImageAt("cover", {0, 0}, {800, 600}, &overlay->transform());
    Tap({320, 300});
    // Unchanged from before, as the cover took the tap although it has no handler.
    EXPECT_EQ(below->log.size(), 9u);
    EXPECT_TRUE(EventSystem::IsPointerOverUI({5, 5}));
}

TEST_F(EventSystemTest, HandlersOnAncestorsReceiveEventsOfTheirChildren) {
    auto* parent = ImageAt("panel", {0, 0}, {300, 300});
    auto* probe = parent->gameObject().AddComponent<Probe>();
    ImageAt("icon", {0, 0}, {50, 50}, &parent->transform());  // no handler of its own
    Tap({400, 300});
    // The tap lands on the icon, which covers x 375 to 425, and the events climb to the panel.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(EventSystemTest, AClickNeedsTheReleaseOverThePressedObject) {
    auto* probe = ImageAt("button", {0, 0}, {100, 100})->gameObject().AddComponent<Probe>();
    Press({400, 300});
    MoveTo({700, 500});
    Release({700, 500});
    // The up still goes to the object that was pressed, even with the pointer elsewhere; only the
    // click is withheld.
    EXPECT_EQ(probe->log, (std::vector<std::string>{"down", "up"}));
    // Pressing on nothing and releasing over it is no click either.
    Press({700, 500});
    Release({400, 300});
    EXPECT_EQ(probe->log.size(), 2u);
}

TEST_F(EventSystemTest, InputAsksTheEventSystemWhetherThePointerIsOverUI) {
    ImageAt("button", {0, 0}, {100, 100});
    MoveTo({400, 300});
    EXPECT_TRUE(Input::IsPointerOverUI());
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
    // The button spans 350 to 450 across and 250 to 350 up, so (10, 10) is well outside.
    MoveTo({10, 10});
    EXPECT_FALSE(Input::IsPointerOverUI());
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, ButtonsTintWhilePressedAndClickOnlyWhenInteractable) {
    auto* image = ImageAt("button", {0, 0}, {100, 60});
    auto* button = image->gameObject().AddComponent<Button>();
    // Without a fade the tint can be compared with its final colour straight after the event.
    button->colors.fadeDuration = 0;
    int clicks = 0;
    button->onClick += [&] { ++clicks; };
    // A second handler on the button's object (a click sound, a press animation) hears the same events.
    auto* beside = image->gameObject().AddComponent<Probe>();
    Press({400, 300});
    EXPECT_EQ(button->currentState(), Selectable::State::Pressed);
    EXPECT_EQ(beside->log, (std::vector<std::string>{"down"}));
    EXPECT_EQ(image->tint, button->colors.pressedColor);
    EXPECT_EQ(image->color, Color::white()) << "the tint leaves the colour to animations";
    Release({400, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(beside->log, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_NE(button->currentState(), Selectable::State::Pressed);
    // Highlighted rather than normal, because the pointer is still over the button after the
    // release.
    EXPECT_EQ(image->tint, button->colors.highlightedColor);

    button->SetInteractable(false);
    EXPECT_EQ(image->tint, button->colors.disabledColor);
    Tap({400, 300});
    EXPECT_EQ(clicks, 1);
    // The button's own flag is on again, so the group is the only thing that can stop the next
    // click.
    button->SetInteractable(true);
    image->gameObject().AddComponent<CanvasGroup>()->interactable = false;
    Tap({400, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, AnInactiveButtonNeitherCatchesNorClicks) {
    auto* image = ImageAt("button", {0, 0}, {100, 60});
    auto* button = image->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick += [&] { ++clicks; };
    image->gameObject().SetActive(false);
    Tap({400, 300});
    // Press() reaches the button without a raycast, so this covers the button's own check and not
    // just the hit test.
    button->Press();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(EventSystem::IsPointerOverUI({400, 300}));
}

TEST_F(EventSystemTest, CanvasesBuiltTogetherShareOneEventSystem) {
    EventSystem* first = EventSystem::current();
    ASSERT_NE(first, nullptr);
    SceneManager::Register("TwoCanvases", [](Scene&) {
        GameObject::Create("a")->AddComponent<Canvas>();
        GameObject::Create("b")->AddComponent<Canvas>();
    });
    // The fixture's event system has to be gone before the load, or the canvases would have no
    // reason to create one.
    DestroyImmediate(&first->gameObject());
    EXPECT_EQ(EventSystem::current(), nullptr);
    EXPECT_FALSE(Input::IsPointerOverUI());
    SceneManager::LoadScene("TwoCanvases");
    app.RunFrames(1);
    ASSERT_NE(EventSystem::current(), nullptr);
    int count = 0;
    // Counts over all loaded scenes, since an event system that survives scene loads need not
    // belong to the scene just loaded.
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& go : s->objects())
            if (go->GetComponent<EventSystem>()) ++count;
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace engine
