// A scroll-style notice: two rollers unroll it around a text, a tap rolls it up again.
//
//   PopRollMgr::Instance->Show(global::GetValue("BEFORE_COMPLTED"));
//   PopRollMgr::Instance->CheckShow();   // rolls it up if it is open (menu changes, back key)
#pragma once

#include <array>
#include <string>

#include "engine/core/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/sound_out.h"
#include "game/uimotion/my_action.h"

class PopRollMgr : public engine::Single<PopRollMgr, MyAction> {
public:
    SoundOut* m_sound = nullptr;  // where its sounds go (given by its builder); none: silent
    // Roller x positions: rolled up, and unrolled.
    static constexpr float kStick0Closed = 367, kStick1Closed = -394;
    static constexpr float kStick0Open = -359, kStick1Open = 355;
    static constexpr int kOpenTag = 1, kCloseTag = 2;

    std::array<engine::GameObject*, 2> m_stick{};
    engine::Button* m_btn = nullptr;
    engine::Text* m_txt = nullptr;
    // The notice itself (shown and hidden); this component stays on its always-active holder.
    engine::GameObject* m_popup = nullptr;

    void Awake() override;
    void Show(const std::string& text);
    void Hide();
    void CheckShow();
    void Click() { Hide(); }
    bool IsShowing() const;

private:
    void Roll(float x0, float x1, int tag, const std::function<void()>& arrived);
    engine::Subscription m_click = 0;
};
