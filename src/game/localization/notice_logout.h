// The yes/no confirmation (log-out, account deletion, quitting) and its OK-only form (type 100) for
// notices such as "NOT_ENOUGH_CHIP".
//
//   Notice_logout::Ask(global::GetValue("LOGOUT_QUESTION"), Notice_logout::kLogout);
//   if (Notice_logout::CloseShown()) return;   // the back key closes it first
#pragma once

#include <array>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class Notice_logout : public MyAction {
public:
    enum Type : int { kLogout = 0, kNotice = 100, kDeleteAccount = 200, kQuit = 1000 };
    enum Btn : int { kYes = 0, kNo = 1, kOk = 2 };

    // Shows the scene's confirmation; nothing when the scene has none.
    static void Ask(const std::string& strMsg, int iType);
    // Closes the scene's confirmation if it is showing; whether it was.
    static bool CloseShown();

    std::array<engine::Button*, 3> m_btn{};
    engine::Text* m_txt = nullptr;
    int m_iType = 0;
    engine::GameObject* m_popup = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Show(const std::string& strMsg, int iType);
    bool CloseIfShown();
    // "Yes" to a log-out or a deletion goes to the log-in flow (LoginDialogs); to quitting, it ends the
    // application.
    void ClickYes();
    void Hide();
    bool Visible() const { return m_popup && m_popup->activeSelf(); }

private:
    static inline Notice_logout* s_owner = nullptr;
    std::array<engine::Subscription, 3> m_subs{};
};
