// One switch of the settings page: sound, voice, vibration, or the account (on while signed in with an
// e-mail, Apple or Google account; off for a guest).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

class SettingBtn : public engine::Component {
public:
    enum Index : int { kSound = 0, kVoice = 1, kVibration = 2, kAccount = 3 };

    int m_iIndex = 0;
    std::array<engine::Image*, 2> m_back{};  // switch background and knob
    engine::Image* m_bg = nullptr;
    std::array<engine::Text*, 2> m_txt{};  // account caption, ON/OFF word
    engine::Button* m_btn = nullptr;       // the button it listens to (optional)

    // The log-in state shown on the account switch; the server client's when one exists.
    static int64_t CurrentLoginStat();
    static std::string CurrentEmail();
    // The account switch's caption for a log-in state.
    static std::string AccountText(int64_t stat, const std::string& email);

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;

    void Show();
    void Click();
    void SwitchOn(bool on);
    bool isOn() const { return m_bOn; }

private:
    bool m_bOn = false;
    engine::Subscription m_sub = 0;
};
