// The motion of the main menu and of its panels: the three top-choice cards, the online rule choice,
// the room levels and the practice choice slide in and out with the action toolkit.
#pragma once

#include <array>
#include <functional>

#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/uimotion/my_action.h"

// The three cards of the main menu: [0] centre (online), [1] left (missions), [2] right (practice).
class MainMenuAction : public MyAction {
public:
    static constexpr float kY = 8.7f;
    static constexpr float kSide = 898;
    std::array<engine::GameObject*, 3> m_Menu{};

    void Start() override;
    // t 0: the first entrance; t 1..3: back from top choice t - 1.
    void Show(int t);
    void Hide(int i, bool bFast);
    // The cards out of sight at once (the room panel opened straight from a match).
    void HideNow();

private:
    void Place(int k, float x, float y);
    void Move(int k, float x, float y, float time, float delay);
};

// The online rule choice: two halves (three-ball, four-ball) with two buttons each.
class MenuModeAction : public MyAction {
public:
    std::array<engine::GameObject*, 2> m_mode{};
    void Show(float d);
    void Hide();
};

// The room levels: the panel slides in from the right; its list holds the five room cards.
class MenuLevelAction : public MyAction {
public:
    static constexpr float kAway = 2913;
    engine::GameObject* m_mode = nullptr;
    engine::ScrollRect* m_contents = nullptr;

    void Show(float d);
    void Hide();

private:
    void ScrollToStart();
};

// The practice choice: two halves (three-ball, four-ball) with one-player and two-player buttons.
class MenuPracticeAction : public MyAction {
public:
    std::array<engine::GameObject*, 2> m_mode{};
    void Show(float d, bool bFast);
};

namespace menumotion {
// Sets the anchored position of a UI object (or its local position when it has no RectTransform).
void Place(engine::GameObject* g, float x, float y);
}  // namespace menumotion
