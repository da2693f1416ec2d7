/*
 * Collects digits from twelve buttons into m_input and mirrors them to the labels. Each change to
 * m_input is followed by ShowDigits, so code that edits the string elsewhere has to redraw as
 * well. A full code goes to the log-in flow, while a short one opens the notice dialog.
 */
#include "game/localization/popup_code.h"

#include "game/core/global.h"
#include "game/localization/login_dialogs.h"
#include "game/localization/popup_notice.h"
#include "game/sound/global_sound.h"

void Popup_Code::Awake() {
    for (int i = 0; i < 12; ++i) {
        if (!m_btnNum[i]) continue;
        // The index is captured by value, so each button keeps its own number after the loop ends.
        // The subscription is stored in the same slot, where OnDestroy looks for it.
        m_subs[i] = m_btnNum[i]->onClick.Subscribe([this, i] {
            if (i < 10)
                ClickNum(i);
            else if (i == kDelete)
                ClickDelete();
            else
                ClickSend();
        });
    }
    ShowDigits();
}

void Popup_Code::OnDestroy() {
    for (int i = 0; i < 12; ++i)
        if (m_btnNum[i]) m_btnNum[i]->onClick.Unsubscribe(m_subs[i]);
}

void Popup_Code::ShowDigits() {
    for (size_t i = 0; i < kDigits; ++i)
        if (m_txtDigits[i]) m_txtDigits[i]->text = i < m_input.size() ? std::string(1, m_input[i]) : "";
}

void Popup_Code::ClickNum(int i) {
    GlobalSound::PlaySnd(SNDUI::KEYPAD, 1);
    // A seventh digit is dropped, though its key has already sounded. The range check keeps '0' +
    // i a decimal character.
    if (i < 0 || i > 9 || m_input.size() >= kDigits) return;
    m_input += static_cast<char>('0' + i);
    ShowDigits();
}

void Popup_Code::ClickDelete() {
    GlobalSound::PlaySnd(SNDUI::KEYPAD, 1);
    if (!m_input.empty()) m_input.pop_back();
    ShowDigits();
}

void Popup_Code::ClickSend() {
    if (m_input.size() == kDigits) {
        GlobalSound::PlaySnd(SNDUI::KEYPAD, 1);
        if (LoginDialogs::flow) LoginDialogs::flow->ClickSendCode(m_input);
    } else {
        GlobalSound::PlaySnd(SNDUI::POPUP_NOTI, 1);
        if (Popup_Notice::Instance) Popup_Notice::Instance->ShowError(global::GetValue("DIGIT_CODE_NOTICE"));
    }
    // The sixth digit goes again, so a wrong code is fixed by retyping its last digit.
    if (!m_input.empty()) m_input.pop_back();
    ShowDigits();
}

void Popup_Code::SetEmail(const std::string& email) {
    if (m_txt) m_txt->text = "[<color=yellow>" + email + "</color>]" + global::GetValue("DIGIT_CODE_INFO");
}

void Popup_Code::Clear() {
    m_input.clear();
    ShowDigits();
}
