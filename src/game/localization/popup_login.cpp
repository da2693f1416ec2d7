/*
 * Forwards the two account buttons to the log-in flow. The flow is looked up at each click, so it
 * may be set or replaced after Awake, and a click without one does nothing.
 */
#include "game/localization/popup_login.h"

#include "game/localization/login_dialogs.h"

void Popup_Login::Awake() {
    if (m_btnNew)
        m_subNew = m_btnNew->onClick.Subscribe([] {
            if (LoginDialogs::flow) LoginDialogs::flow->ClickNew();
        });
    if (m_btnLogin)
        m_subLogin = m_btnLogin->onClick.Subscribe([] {
            if (LoginDialogs::flow) LoginDialogs::flow->ClickLogin();
        });
}

// Decided again on each enable; with no flow set, the sign-in button is shown.
void Popup_Login::OnEnable() {
    if (m_btnLogin)
        m_btnLogin->gameObject().SetActive(!(LoginDialogs::flow && LoginDialogs::flow->IsMixAccount()));
}

void Popup_Login::OnDestroy() {
    if (m_btnNew) m_btnNew->onClick.Unsubscribe(m_subNew);
    if (m_btnLogin) m_btnLogin->onClick.Unsubscribe(m_subLogin);
}
