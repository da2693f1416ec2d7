/*
 * Ties the button's click to the log-out question for as long as the component lives; without a
 * button both hooks do nothing.
 */
#include "game/server/delete_account.h"

#include "game/core/global.h"
#include "game/localization/notice_logout.h"

void DeleteAccount::Awake() {
    if (m_btn) m_sub = m_btn->onClick.Subscribe([this] { OnClick(); });
}

void DeleteAccount::OnDestroy() {
    if (m_btn) m_btn->onClick.Unsubscribe(m_sub);
}

void DeleteAccount::OnClick() {
    Notice_logout::Ask(global::GetValue("DELETE_ACCOUNT"), Notice_logout::kDeleteAccount);
}
