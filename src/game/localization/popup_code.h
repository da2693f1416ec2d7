// The six-digit code keypad of the e-mail log-in. Digits stop at six; sending with fewer shows an error.
//
//   code->SetEmail("player@carom.kr");
//   // a complete code goes to LoginDialogs::flow->ClickSendCode
#pragma once

#include <array>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class Popup_Code : public MyAction {
public:
    static constexpr size_t kDigits = 6;
    static constexpr int kDelete = 10, kSend = 11;

    std::string m_input;  // digits typed
    engine::Text* m_txt = nullptr;
    std::array<engine::Button*, 12> m_btnNum{};  // digits 0..9, delete, send
    // The six digit boxes' labels (optional): digit i of the code, or empty.
    std::array<engine::Text*, kDigits> m_txtDigits{};

    void Awake() override;
    void OnDestroy() override;
    void ClickNum(int i);
    void ClickDelete();
    void ClickSend();
    void SetEmail(const std::string& email);
    void Clear();

private:
    void ShowDigits();
    std::array<engine::Subscription, 12> m_subs{};
};
