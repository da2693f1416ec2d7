// A seat panel's emoticons: the picker opened by tapping the own face online, and the bubble that
// shows an emoticon over the panel for two seconds (one at a time; another arriving meanwhile is
// dropped).
#pragma once

#include <vector>

#include "game/uimotion/my_action.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

class EmoItem : public MyAction {
public:
    static constexpr float kAway = 5000;  // the picker's local y while hidden

    engine::GameObject* m_picker = nullptr;  // the row of buttons
    std::vector<engine::Button*> m_btn;      // button i shows emoticon i
    engine::Image* m_img = nullptr;          // the bubble
    engine::Vector3 m_home{};                // the picker's local position while open
    int m_iShown = -1;                       // the emoticon last shown (tools and tests)

    void Show();
    void OnClick(int i);
    void ShowEmoticon(int i);
    bool BubbleVisible() const;

    void Awake() override;

private:
    // Out of sight (and out of the way of taps) until the face is tapped again.
    void Away();
    engine::Routine HideBubble();
};
