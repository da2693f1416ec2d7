// The turn banner of the match screen: "GAME START", "YOUR TURN", "TIME OUT"... Requests queue: each
// banner unfolds, stays 1.3 s and folds away before the next one shows.
//
//   PopupInfo::evShowPopup(1);   // "MY_TURN"
#pragma once

#include <deque>
#include <string>

#include "engine/core/event.h"
#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class PopupInfo : public MyAction {
public:
    static constexpr float kHold = 1.3f;

    static inline engine::Event<int> evShowPopup;

    bool m_bShow = false;  // a banner is on screen
    engine::Text* m_txt = nullptr;
    engine::GameObject* m_banner = nullptr;  // the part that unfolds (its vertical scale)

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Show(int iType);

    // The text key and colour of a banner type; other types show an empty white text.
    static std::string TextKey(int iType);
    static engine::Color TextColor(int iType);
    size_t Pending() const { return m_queue.size(); }

private:
    engine::Routine Run();
    std::deque<int> m_queue;
    engine::RoutineId m_run = 0;
    engine::Subscription m_sub = 0;
};
