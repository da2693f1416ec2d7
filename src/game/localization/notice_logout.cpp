/*
 * Runs the scene's confirmation, reached through the static s_owner. Awake registers the instance
 * and hooks its buttons, Show displays the message and stores the type, and that type later
 * decides what "yes" does. Visibility is read from the popup's active state, so no separate flag
 * has to be kept in step.
 */
#include "game/localization/notice_logout.h"

#include "engine/core/application.h"
#include "game/localization/login_dialogs.h"
#include "game/sound/global_sound.h"

using namespace engine;

void Notice_logout::Awake() {
    if (m_popup) m_popup->SetActive(false);
    // The latest to wake takes over, even while an older one still exists.
    s_owner = this;
    if (m_btn[kYes]) m_subs[kYes] = m_btn[kYes]->onClick.Subscribe([this] { ClickYes(); });
    for (int b : {kNo, kOk})
        if (m_btn[b]) m_subs[b] = m_btn[b]->onClick.Subscribe([this] { Hide(); });
}

void Notice_logout::OnDestroy() {
    // The next scene's confirmation may have taken over already.
    if (s_owner == this) s_owner = nullptr;
    for (int b = 0; b < 3; ++b)
        if (m_btn[b]) m_btn[b]->onClick.Unsubscribe(m_subs[b]);
}

void Notice_logout::Ask(const std::string& strMsg, int iType) {
    if (s_owner) s_owner->Show(strMsg, iType);
}

bool Notice_logout::CloseShown() {
    return s_owner && s_owner->CloseIfShown();
}

void Notice_logout::Show(const std::string& strMsg, int iType) {
    m_iType = iType;
    if (m_popup) m_popup->SetActive(true);
    if (m_txt) m_txt->text = strMsg;
    // A type other than 100 gets yes and no, so an unlisted 5 would show as a question whose "yes"
    // merely closes it.
    bool question = iType != kNotice;
    if (m_btn[kYes]) m_btn[kYes]->gameObject().SetActive(question);
    if (m_btn[kNo]) m_btn[kNo]->gameObject().SetActive(question);
    if (m_btn[kOk]) m_btn[kOk]->gameObject().SetActive(!question);
    GlobalSound::PlaySnd(SNDUI::POPUP, 1);
}

void Notice_logout::ClickYes() {
    switch (m_iType) {
        case kLogout:
            if (LoginDialogs::flow) LoginDialogs::flow->ClickLogout();
            break;
        case kDeleteAccount:
            if (LoginDialogs::flow) LoginDialogs::flow->ConfirmDeleteAccount();
            break;
        case kQuit:
            if (Application* app = Application::Current()) app->Quit();
            break;
        default:
            break;
    }
    Hide();
}

void Notice_logout::Hide() {
    if (m_popup) m_popup->SetActive(false);
}

bool Notice_logout::CloseIfShown() {
    // False tells the caller that nothing was closed, so a back key press can go on to its next
    // use.
    if (!Visible()) return false;
    Hide();
    return true;
}
