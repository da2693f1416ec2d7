// The yes/no confirmation (log-out, account deletion, quitting) and its OK-only form (type 100) for
// notices such as "NOT_ENOUGH_CHIP".
//
//   Notice_logout::OnShow(global::GetValue("LOGOUT_QUESTION"), Notice_logout::kLogout);
//   if (Notice_logout::IsShow()) return;   // the back key closes it first
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class Notice_logout : public MyAction {
public:
    enum Type : int { kLogout = 0, kNotice = 100, kDeleteAccount = 200, kQuit = 1000 };
    enum Btn : int { kYes = 0, kNo = 1, kOk = 2 };

    // Installed by this confirmation when it is created.
    static inline std::function<void(const std::string&, int)> OnShow;
    static inline std::function<bool()> IsShow;
    // What "yes" does, installed by the log-in flow and the server client; quitting by default ends the
    // application.
    static inline std::function<void()> OnLogout;
    static inline std::function<void()> OnDeleteAccount;
    static inline std::function<void()> OnQuit;

    std::array<engine::Button*, 3> m_btn{};
    engine::Text* m_txt = nullptr;
    int m_iType = 0;
    engine::GameObject* m_popup = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Show(const std::string& strMsg, int iType);
    bool CloseIfShown();
    void ClickYes();
    void Hide();
    bool Visible() const { return m_popup && m_popup->activeSelf(); }

private:
    static inline Notice_logout* s_owner = nullptr;
    std::array<engine::Subscription, 3> m_subs{};
};
