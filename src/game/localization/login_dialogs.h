// What the log-in dialogs and the account confirmation ask of the log-in flow. The flow (LoginMgr)
// registers itself as `flow` while it lives; without one the dialogs' buttons do nothing.
#pragma once

#include <string>

class LoginDialogs {
public:
    static inline LoginDialogs* flow = nullptr;

    virtual ~LoginDialogs() = default;
    // The new-account / log-in choice.
    virtual void ClickNew() = 0;
    virtual void ClickLogin() = 0;
    // Linking a guest account to another method: only "new" is offered then.
    virtual bool IsMixAccount() const = 0;
    // The e-mail dialog: its type and the address typed; the address of the current log-in.
    virtual void ClickSendEmail(int iType, const std::string& email) = 0;
    virtual std::string StoredEmail() const = 0;
    // The code keypad's complete code.
    virtual void ClickSendCode(const std::string& code) = 0;
    // "Yes" to the log-out and to the account deletion questions.
    virtual void ClickLogout() = 0;
    virtual void ConfirmDeleteAccount() = 0;
};
