/*
 * Cycles a region index with the left, right and centre buttons, writing each change to the
 * preference and refreshing the label. Awake subscribes the buttons and seeds a missing
 * preference, OnEnable loads the stored index, and both click handlers wrap around within 0 to
 * kLast.
 */
#include "game/server/server_select.h"

#include "engine/core/prefs.h"
#include "game/core/global.h"

void ServerSelect::Awake() {
    if (m_btnLeft) m_subs[0] = m_btnLeft->onClick.Subscribe([this] { ClickLeft(); });
    if (m_btnRigth) m_subs[1] = m_btnRigth->onClick.Subscribe([this] { ClickRight(); });
    if (m_btnCenter) m_subs[2] = m_btnCenter->onClick.Subscribe([this] { ClickRight(); });
    if (engine::Prefs::GetInt(kPref, -1) == -1) engine::Prefs::SetInt(kPref, 0);
}

void ServerSelect::OnDestroy() {
    if (m_btnLeft) m_btnLeft->onClick.Unsubscribe(m_subs[0]);
    if (m_btnRigth) m_btnRigth->onClick.Unsubscribe(m_subs[1]);
    if (m_btnCenter) m_btnCenter->onClick.Unsubscribe(m_subs[2]);
}

void ServerSelect::OnEnable() {
    m_iSelectServer = engine::Prefs::GetInt(kPref, 0);
    // A stored value the selector cannot show (edited by hand) starts again at automatic.
    if (m_iSelectServer < 0 || m_iSelectServer >= static_cast<int>(m_server.size())) m_iSelectServer = 0;
    Relabel();
}

void ServerSelect::ClickLeft() {
    // Wraps from 0 to 12. A stored 13 passes OnEnable's range check and shows its label, but from
    // there left gives 12 and right gives 0, so the buttons never return to it.
    m_iSelectServer = m_iSelectServer <= 0 ? kLast : m_iSelectServer - 1;
    Relabel();
    Store();
}

void ServerSelect::ClickRight() {
    m_iSelectServer = m_iSelectServer >= kLast ? 0 : m_iSelectServer + 1;
    Relabel();
    Store();
}

void ServerSelect::ChangeLanguage() {
    Store();
    Relabel();
}

void ServerSelect::Store() {
    engine::Prefs::SetInt(kPref, m_iSelectServer);
}

void ServerSelect::Relabel() {
    if (m_txtServer) m_txtServer->text = global::GetValue(m_server[static_cast<size_t>(m_iSelectServer)]);
}
