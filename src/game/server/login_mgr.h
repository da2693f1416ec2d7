// The title screen's start-up sequence: server and version checks, the stored log-in, the four log-in
// methods, the first nickname, and the hand-over to the main menu once the player record is loaded.
//
// The Menu scene subscribes its main menu to evOnShowMenu; a start-up that cannot reach the menu (no
// server, maintenance, an old version, a refused sign-in) raises evOnLoginFailed with the reason.
#pragma once

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/localization/login_dialogs.h"

class Popup_Login;
class Popup_Email;
class Popup_Code;
class Popup_Notice;
class ServerMgr;

class LoginMgr : public engine::Single<LoginMgr>, public LoginDialogs {
public:
    // A fresh device signs up as a guest without showing the chooser (billiards --open).
    static inline bool s_bAutoGuest = false;
    // The folder where the local game server leaves its code mails; empty when mails really go out.
    static inline std::string s_outboxDir;

    enum Method : int { kApple = 0, kGoogle = 1, kEmail = 2, kGuest = 3 };

    engine::Event<> evOnShowMenu;
    engine::Event<const std::string&> evOnLoginFailed;

    // Scene content, wired by the title screen's builder.
    engine::GameObject* m_LoginPanel = nullptr;  // the method chooser
    Popup_Login* m_pLogin = nullptr;
    Popup_Email* m_pEmail = nullptr;
    Popup_Code* m_pCode = nullptr;
    Popup_Notice* m_pPopup = nullptr;
    engine::GameObject* m_btnExit = nullptr;
    engine::GameObject* m_NamePanel = nullptr;
    engine::InputField* m_inputName = nullptr;
    engine::GameObject* m_Select = nullptr;
    engine::GameObject* m_btnGuest = nullptr;
    engine::Text* m_txtOutbox = nullptr;  // where the local server leaves the code mails (optional)

    bool m_bChangeLogin = false;
    bool m_bMixAccount = false;
    int m_iOpenType = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The player record is loaded: hand over to the main menu.
    void ShowMenu();
    // 1: ask for the first nickname; 0: load the account data (once) and hand over.
    void ShowMenu(int iType);
    // Back to the log-in chooser (no guest button once an account existed on this device).
    void LogOut();

    // The chooser, its close button, the nickname and the settings' account buttons.
    void ClickMenuBtn(int iType);
    void ClickExit(int iType);
    void ClickName();
    void ShowSelect();
    void ClickPeristalsis();
    void ClickLogoutGuestPopup();
    // The dialogs.
    void ClickNew() override;
    void ClickLogin() override;
    bool IsMixAccount() const override { return m_bMixAccount; }
    void ClickSendEmail(int iType, const std::string& email) override;
    std::string StoredEmail() const override;
    void ClickSendCode(const std::string& code) override;
    // The sign-in services.
    void SignGoogleID(const std::string& id);
    void SignAppleID(const std::string& id);
    void CheckGoogleID(const std::string& id);
    void CheckAppleID(const std::string& id);
    // The confirmation and the account deletion.
    void ClickLogout() override;
    void ConfirmDeleteAccount() override;

    void OpenEmailPopup(int iType);
    void OpenLoginPopup();
    void OpenCodePopup();
    void InspectResult(int code);

    // What the start-up is doing, for tests and tools: running, waiting for the player, failed, done.
    enum class Stage { Starting, Choosing, Failed, Menu };
    Stage stage() const { return m_stage; }
    const std::string& failure() const { return m_failure; }

private:
    using ServerCall = void (ServerMgr::*)(const std::string&, std::function<void(int)>);
    void SignIdentity(const std::string& id, ServerCall signIn, ServerCall link);
    engine::Routine StartUp();
    // The stored log-in check, or the chooser.
    void AfterChecks();
    // The callback of a check the start-up waits for: it stores the result and ends the wait.
    std::function<void(int)> Answer();
    void ResultSignUp(int r);
    void ResultSign(int r);
    void ShowChooser();
    void HideDialogs();
    void Fail(const std::string& reason, const std::string& dialog);
    void Error(const std::string& text);
    void Confirm(const std::string& text);
    void HandOver();

    engine::Subscription m_subDeleted = 0;
    bool m_bWaiting = false;
    int m_iAnswer = 0;
    Stage m_stage = Stage::Starting;
    std::string m_failure;
    static inline int s_iDataIdx = 0;  // the account whose data is loaded
};
