/*
 * Shows errors and confirmations in one dialog, both through Open, which stores the type and
 * replaces the text. Messages do not queue: a second one overwrites the first.
 */
#include "game/localization/popup_notice.h"

#include "game/core/global.h"
#include "game/sound/global_sound.h"

void Popup_Notice::Awake() {
    if (m_popup) m_popup->SetActive(false);
    if (m_btn) m_sub = m_btn->onClick.Subscribe([this] { Hide(); });
}

void Popup_Notice::OnDestroy() {
    if (m_btn) m_btn->onClick.Unsubscribe(m_sub);
}

void Popup_Notice::Open(const std::string& text, int type) {
    m_iType = type;
    if (m_popup) m_popup->SetActive(true);
    if (m_txt) m_txt->text = text;
}

void Popup_Notice::ShowError(const std::string& text) {
    Open(text, kError);
}

void Popup_Notice::ShowConfirm(const std::string& email) {
    // The address is joined directly to the text, so any space between them must come from the
    // text itself.
    Open(email + global::GetValue("LOGIN_COMPLEED"), kConfirm);
    GlobalSound::PlaySnd(SNDUI::POPUP_SUCCESS, 1);
}

void Popup_Notice::Hide() {
    if (m_popup) m_popup->SetActive(false);
}
