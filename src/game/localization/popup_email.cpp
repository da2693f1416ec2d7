/*
 * Hands the typed address to the log-in flow together with the stored type. SetType picks the
 * caption and also the type that ClickSend passes on, so call it before the user can click.
 */
#include "game/localization/popup_email.h"

#include "game/core/global.h"
#include "game/localization/login_dialogs.h"

void Popup_Email::Awake() {
    if (m_btn) m_sub = m_btn->onClick.Subscribe([this] { ClickSend(); });
}

void Popup_Email::OnDestroy() {
    if (m_btn) m_btn->onClick.Unsubscribe(m_sub);
}

void Popup_Email::SetType(int iType) {
    m_iType = iType;
    if (m_txt) m_txt->text = global::GetValue(iType == kExisting ? "EMAIL_INPUT_BEBORE" : "NEW_EMAIL");
}

void Popup_Email::SetEmail() {
    if (m_input) m_input->SetText(LoginDialogs::flow ? LoginDialogs::flow->StoredEmail() : std::string());
}

void Popup_Email::ClickSend() {
    // Without an input field an empty address is sent.
    if (LoginDialogs::flow)
        LoginDialogs::flow->ClickSendEmail(m_iType, m_input ? m_input->text() : std::string());
}
