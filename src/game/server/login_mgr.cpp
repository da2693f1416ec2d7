/*
 * Drives the log-in: start-up checks, the choice of an account, the sign-in and the loading of the
 * account's data, ending in HandOver. Requests to ServerMgr answer with a result code through a
 * callback, which holds an engine::Ref and tests it, because this object may be gone by then.
 * Outsiders follow the outcome through m_stage and the two events. m_bMixAccount turns the same
 * dialogs from signing in to linking, and m_iOpenType remembers which step the exit button has to
 * undo.
 */
#include "game/server/login_mgr.h"

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/core/global.h"
#include "game/localization/notice_logout.h"
#include "game/localization/popup_code.h"
#include "game/localization/popup_email.h"
#include "game/localization/popup_login.h"
#include "game/localization/popup_notice.h"
#include "game/player/my_info.h"
#include "game/server/apple_login.h"
#include "game/server/google_login.h"
#include "game/server/server_mgr.h"
#include "game/server/title.h"

namespace {

ServerMgr* Server() {
    return ServerMgr::Instance;
}

void Progress(int p) {
    Title::progress(p);
}

void Msg(const std::string& text) {
    Title::msg(text);
}

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

template <class C>
void Show(C* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n\v\f";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    // A non-blank character is known to exist here, so find_last_not_of finds one too; " Bob "
    // gives "Bob".
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

}  // namespace

void LoginMgr::Awake() {
    LoginDialogs::flow = this;
    m_subDeleted = ServerMgr::OnAccountDeleted.Subscribe([this] { ClickLogout(); });
}

void LoginMgr::OnDestroy() {
    ServerMgr::OnAccountDeleted.Unsubscribe(m_subDeleted);
    // Cleared only while it still points here, so the registration of a LoginMgr that woke up in
    // the meantime survives.
    if (LoginDialogs::flow == this) LoginDialogs::flow = nullptr;
}

void LoginMgr::Start() {
    HideDialogs();
    Show(m_btnExit, false);
    Show(m_LoginPanel, false);
    Show(m_NamePanel, false);
    Show(m_Select, false);
    StartRoutine(StartUp());
}

// A coroutine that runs the checks in order: server state, version, then AfterChecks. For each
// reply it raises m_bWaiting, passes Answer() to the request and idles until the callback lowers
// the flag and leaves the code in m_iAnswer. An unfit code ends it through Fail.
engine::Routine LoginMgr::StartUp() {
    ServerMgr* server = Server();
    if (!server) {
        Fail("no server client", "");
        co_return;
    }
    // Back from a match: the player is signed in and the data is loaded.
    if (server->m_login.bLogin) {
        ShowMenu(0);
        co_return;
    }
    Progress(15);
    Msg(global::GetValue("READY"));
    co_await engine::WaitSeconds(0.2f);

    Msg(global::GetValue("CHECK_SERVER"));
    Progress(20);
    // Raised before the request goes out: if a reply came at once, raising it afterwards would
    // undo the callback and the wait would never end.
    m_bWaiting = true;
    server->CheckServer(Answer());
    co_await engine::WaitWhile([this] { return m_bWaiting; });
    if (m_iAnswer == 1) {
        Fail("the server is under maintenance", global::GetValue("SERVER_POPUP_JUMGUM"));
        co_return;
    }
    if (m_iAnswer != 0) {
        Msg(global::GetValue("NETWORK_ERROR"));
        Fail("the server did not answer", "Network Error");
        co_return;
    }

    co_await engine::WaitSeconds(0.1f);
    Progress(25);
    Msg(global::GetValue("VERSIOIN_TITLE"));
    m_bWaiting = true;
    server->CheckVersion(Answer());
    co_await engine::WaitWhile([this] { return m_bWaiting; });
    // The codes are the reverse of the server check: here 1 means go on and 0 means too old, while
    // there 0 means go on.
    if (m_iAnswer == 0) {
        Msg(global::GetValue("ERROR"));
        Fail("this version of the game is too old", global::GetValue("VERSIOIN_ERROR"));
        co_return;
    }
    if (m_iAnswer != 1) {
        Msg(global::GetValue("NETWORK_ERROR"));
        Fail("the server did not answer", "Network Error");
        co_return;
    }

    co_await engine::WaitSeconds(0.4f);
    AfterChecks();
}

// Decides how the player gets in. A usable stored log-in is verified with the server, a device
// without one starts as a guest when s_bAutoGuest is set, and the remaining cases, such as an
// unconfirmed e-mail account, get the chooser.
void LoginMgr::AfterChecks() {
    ServerMgr* server = Server();
    if (!server) return;
    const int64_t stored = server->LoadLoginInfo();
    // The stored record carries this flag too, and StartUp takes a true value as already signed
    // in, so it stays false until HandOver sets it.
    server->m_login.bLogin = false;
    if (server->m_bLogout) Show(m_btnGuest, false);
    if (LoginStat::Usable(stored)) {
        if (!ServerMgr::CheckNetwork()) {
            Progress(30);
            Msg("인터넷 연결 끊김");
            Fail("no network", "");
            return;
        }
        Progress(50);
        Msg("로그인..");
        engine::Ref<LoginMgr> self(this);
        server->StartInspectLogin([self](int r) {
            if (self) self->InspectResult(r);
        });
        return;
    }
    if (s_bAutoGuest && stored == LoginStat::None) {
        ClickMenuBtn(kGuest);
        return;
    }
    Show(m_btnExit, false);
    ShowChooser();
    // Zero matches no case in ClickExit, so there is no step to undo while only the chooser is
    // open.
    m_iOpenType = 0;
}

std::function<void(int)> LoginMgr::Answer() {
    // A reply that arrives after the scene is gone finds no one to tell.
    engine::Ref<LoginMgr> self(this);
    return [self](int r) {
        if (!self) return;
        self->m_iAnswer = r;
        self->m_bWaiting = false;
    };
}

// Code 1 sends the player to the chooser; 100 and 102 to 104 accept the stored log-in and go on to
// its data; other codes, 101 among them, fail.
void LoginMgr::InspectResult(int code) {
    switch (code) {
        case 1:
            Show(m_btnExit, false);
            ShowChooser();
            m_iOpenType = 0;
            break;
        case 100:
        case 102:
        case 103:
        case 104:
            ShowMenu(0);
            break;
        default:
            Fail("the stored log-in could not be checked", global::GetValue("ERROR"));
            break;
    }
}

void LoginMgr::ShowChooser() {
    // The checks are over and the player chooses: the status line no longer claims a check is running.
    Msg("");
    Show(m_LoginPanel, true);
    m_stage = Stage::Choosing;
}

void LoginMgr::HideDialogs() {
    Show(m_pLogin, false);
    Show(m_pEmail, false);
    Show(m_pCode, false);
}

// An empty dialog text means no pop-up. The stage and m_failure are set before the event is
// raised, so that a listener already sees them.
void LoginMgr::Fail(const std::string& reason, const std::string& dialog) {
    if (!dialog.empty()) Error(dialog);
    m_stage = Stage::Failed;
    m_failure = reason;
    evOnLoginFailed.Invoke(reason);
}

void LoginMgr::Error(const std::string& text) {
    if (m_pPopup) m_pPopup->ShowError(text);
}

void LoginMgr::Confirm(const std::string& text) {
    if (m_pPopup) m_pPopup->ShowConfirm(text);
}

// Starts the sign-in of the chosen kind. The guest mark is cleared first and set again only in the
// guest branch, so an abandoned guest attempt does not carry over into a later e-mail sign-up.
void LoginMgr::ClickMenuBtn(int iType) {
    ServerMgr* server = Server();
    if (!server) return;
    server->m_login.bGuest = false;
    engine::Ref<LoginMgr> self(this);
    switch (iType) {
        case kApple:
            // Without the component, the empty id takes the same error path as a failed sign-in.
            if (AppleLogin::Instance)
                AppleLogin::Instance->SignIn(0);
            else
                CheckAppleID("");
            break;
        case kGoogle:
            if (GoogleLogin::Instance)
                GoogleLogin::Instance->SignIn(0);
            else
                CheckGoogleID("0");
            break;
        case kEmail:
            m_iOpenType = 1;
            if (m_bMixAccount)
                OpenEmailPopup(Popup_Email::kNewAccount);
            else
                OpenLoginPopup();
            break;
        case kGuest: {
            auto signUp = [self] {
                if (!self || !Server()) return;
                Server()->m_login.bGuest = true;
                Server()->SignUp([self](int r) {
                    if (self) self->ResultSignUp(r);
                });
            };
            // An unconfirmed e-mail account is removed first, and without a log-out: the guest account
            // replaces it on this device.
            if (server->m_login.iStat == LoginStat::EmailUnconfirmed) {
                // The deletion's result is ignored: the guest sign-up follows whatever the code.
                server->DeleteUser([signUp](int) { signUp(); });
            } else {
                signUp();
            }
            break;
        }
        default:
            break;
    }
}

// Code 100 goes on to the name panel through ShowMenu(1), while 1 asks for an e-mail address next.
void LoginMgr::ResultSignUp(int r) {
    if (r == 100) {
        // An automatic start names the guest itself, so there is nothing to tell the player.
        if (!s_bAutoGuest) Confirm(global::GetValue("GUEST_LOGIN"));
        ShowMenu(1);
    } else if (r == 1) {
        OpenEmailPopup(Popup_Email::kNewAccount);
    } else {
        // Refused for now (too many sign-ups from this address): say when to try again. Other failures
        // leave the chooser as it was.
        if (Server() && Server()->RetryAfter() > 0) Error(Server()->RefusalText());
        // Unlike Fail, this leaves m_stage alone, since the chooser can still be used.
        m_failure = "the sign-up failed";
        evOnLoginFailed.Invoke(m_failure);
    }
}

// Reloads the stored record first, so that an unconfirmed e-mail account is looked up with CheckID
// and continued in the e-mail dialog instead of being signed up again.
void LoginMgr::ClickNew() {
    ServerMgr* server = Server();
    if (!server) return;
    server->LoadLoginInfo();
    server->m_login.bGuest = false;
    engine::Ref<LoginMgr> self(this);
    if (server->m_login.iStat == LoginStat::EmailUnconfirmed) {
        server->CheckID([self](int r) {
            if (self && r == 1) self->OpenEmailPopup(Popup_Email::kNewAccount);
        });
    } else {
        server->SignUp([self](int r) {
            if (self) self->ResultSignUp(r);
        });
    }
}

std::string LoginMgr::StoredEmail() const {
    return Server() ? Server()->m_login.email : std::string();
}

void LoginMgr::ConfirmDeleteAccount() {
    if (Server()) Server()->DeleteUser();
}

void LoginMgr::ClickLogin() {
    OpenEmailPopup(Popup_Email::kExisting);
}

void LoginMgr::OpenEmailPopup(int iType) {
    Show(m_pCode, false);
    Show(m_pLogin, false);
    Show(m_pEmail, true);
    if (m_pEmail) {
        m_pEmail->SetType(iType);
        m_pEmail->SetEmail();
    }
    if (m_txtOutbox && !s_outboxDir.empty()) {
        std::string info = global::GetValue("EMAIL_OUTBOX");
        const auto at = info.find("{0}");
        // 3 is the length of "{0}"; a translation without the placeholder is shown as it is.
        if (at != std::string::npos) info.replace(at, 3, s_outboxDir);
        m_txtOutbox->text = info;
    }
    Show(m_btnExit, true);
    m_iOpenType = 2;
}

void LoginMgr::OpenLoginPopup() {
    Show(m_pLogin, true);
    Show(m_btnExit, true);
}

void LoginMgr::OpenCodePopup() {
    Show(m_pLogin, false);
    Show(m_pEmail, false);
    Show(m_pCode, true);
    if (m_pCode && Server()) {
        m_pCode->Clear();
        m_pCode->SetEmail(Server()->m_login.email);
    }
    m_iOpenType = 3;
}

// Makes two requests in a row: CheckEmail judges the address, and after 1 or 2 SendEmail follows,
// whose 1 opens the code dialog. The other codes leave the e-mail dialog open with a message.
void LoginMgr::ClickSendEmail(int iType, const std::string& email) {
    ServerMgr* server = Server();
    if (!server) return;
    engine::Ref<LoginMgr> self(this);
    server->CheckEmail(iType, email, [self](int r) {
        if (!self) return;
        switch (r) {
            case 1:
            case 2:
                Server()->SendEmail([self](int sent) {
                    if (!self) return;
                    if (sent == 1)
                        self->OpenCodePopup();
                    else
                        self->Error(Server() ? Server()->RefusalText() : global::GetValue("ERROR"));
                });
                break;
            case -20:
                if (self->m_pEmail && self->m_pEmail->m_txt)
                    self->m_pEmail->m_txt->text = global::GetValue("NO_EMAIL");
                break;
            case -10:
                self->Error(global::GetValue("DUPLICATE_EMAIL"));
                break;
            case -999:
                self->Error(global::GetValue("EMAIL_ERROR"));
                break;
            default:
                self->Error(Server() ? Server()->RefusalText() : global::GetValue("ERROR"));
                break;
        }
    });
}

void LoginMgr::ClickSendCode(const std::string& code) {
    ServerMgr* server = Server();
    if (!server) return;
    engine::Ref<LoginMgr> self(this);
    server->SendCode(code, [self](int r, const std::string& text) {
        if (!self) return;
        if (r == 2 || r == 1) {
            self->Confirm(text);
            // Code 2 goes straight on to the account data, while 1 stops at the name panel first.
            self->ShowMenu(r == 2 ? 0 : 1);
        } else {
            self->Error(text);
        }
    });
}

void LoginMgr::SignGoogleID(const std::string& id) {
    // ServerMgr has two requests per provider, one to sign in and one to link; SignIdentity picks
    // between them by m_bMixAccount.
    SignIdentity(id, &ServerMgr::SignGoogleID, &ServerMgr::CheckGoogleIDSign);
}

void LoginMgr::SignAppleID(const std::string& id) {
    SignIdentity(id, &ServerMgr::SignAppleID, &ServerMgr::CheckAppleIDSign);
}

// Signs in with the identity, or links it to the signed-in account in linking mode.
void LoginMgr::SignIdentity(const std::string& id, ServerCall signIn, ServerCall link) {
    ServerMgr* server = Server();
    if (!server) return;
    engine::Ref<LoginMgr> self(this);
    (server->*(m_bMixAccount ? link : signIn))(id, [self](int r) {
        if (self) self->ResultSign(r);
    });
}

void LoginMgr::ResultSign(int r) {
    if (r == 2 || r == 1) {
        Confirm(global::GetValue("CONFIRM"));
        // 1 leads to the name panel, except in linking mode, where the signed-in account goes on
        // without being asked for a name.
        ShowMenu(r == 1 && !m_bMixAccount ? 1 : 0);
    } else {
        Error("Error");
    }
}

// An id under two characters is how the sign-in component reports failure: GoogleLogin sends "0".
void LoginMgr::CheckGoogleID(const std::string& id) {
    if (id.size() < 2)
        Error("Error: Google Login =" + id);
    else
        SignGoogleID(id);
}

void LoginMgr::CheckAppleID(const std::string& id) {
    if (id.size() < 2)
        Error("Error: Apple Login");
    else
        SignAppleID(id);
}

void LoginMgr::ShowMenu() {
    ShowMenu(0);
}

// Goes on after a sign-in. Type 1 stops at the name panel, from which ClickName comes back here
// with 0; type 0 makes sure that this account's data is loaded and then hands over. The dialogs
// close in either case, even without a server client.
void LoginMgr::ShowMenu(int iType) {
    HideDialogs();
    Show(m_btnExit, false);
    Show(m_LoginPanel, false);
    Show(m_Select, false);
    ServerMgr* server = Server();
    if (!server) return;
    if (iType == 1) {
        Show(m_NamePanel, true);
        m_stage = Stage::Choosing;
        if (s_bAutoGuest && m_inputName) {
            // An automatic start names the guest itself.
            m_inputName->SetText("Player" + std::to_string(engine::Random::Shared().Range(1000, 10000)));
            ClickName();
        }
        return;
    }
    // A sign-in to another account (from the settings) must not keep the previous account's data.
    if (server->m_bDataLoad && s_iDataIdx == server->m_login.idx) {
        HandOver();
        return;
    }
    Progress(90);
    Msg(global::GetValue("GET_DATA"));
    engine::Ref<LoginMgr> self(this);
    server->GetAllData([self](int r) {
        if (!self || !Server()) return;
        if (r == 1) {
            Server()->m_bDataLoad = true;
            s_iDataIdx = Server()->m_login.idx;
            self->HandOver();
        } else {
            self->Fail("the account data did not load", "Error");
        }
    });
}

// Called only from ShowMenu, once the data is loaded and with a server client present, which is
// not tested again here. Setting bLogin lets StartUp skip the checks the next time it runs.
void LoginMgr::HandOver() {
    Show(m_NamePanel, false);
    Server()->m_login.bLogin = true;
    Progress(100);
    m_stage = Stage::Menu;
    evOnShowMenu.Invoke();
}

void LoginMgr::ClickName() {
    const std::string name = Trim(m_inputName ? m_inputName->text() : std::string());
    if (name.empty()) {
        Error(global::GetValue("NAME_SHORT"));
        return;
    }
    ServerMgr* server = Server();
    if (!server) return;
    engine::Ref<LoginMgr> self(this);
    server->SetNickNameFirst(name, [self, name](int r) {
        // Stands outside the test of self: the player's data takes the new name even if this
        // object is gone by then.
        if (r == 1 && MyInfo::current) MyInfo::current->ChangeName(name);
        // A nickname that did not reach the server still leads on to the account data.
        if (self) self->ShowMenu(0);
    });
}

// Steps back by m_iOpenType: 1 closes the dialogs, 2 goes from the e-mail to the log-in dialog, 3
// from the code to the e-mail dialog, 4 closes the whole account panel. Cases 2 and 3 set the
// value to 1, so two clicks close the code dialog and the e-mail dialog behind it.
void LoginMgr::ClickExit(int) {
    switch (m_iOpenType) {
        case 1:
            HideDialogs();
            // With m_bChangeLogin set the exit button stays visible, so that the next click can
            // close the panel through case 4.
            if (m_bChangeLogin) {
                m_iOpenType = 4;
            } else {
                Show(m_btnExit, false);
            }
            break;
        case 2:
            Show(m_pCode, false);
            Show(m_pEmail, false);
            Show(m_pLogin, true);
            m_iOpenType = 1;
            break;
        case 3:
            Show(m_pLogin, false);
            Show(m_pCode, false);
            Show(m_pEmail, true);
            m_iOpenType = 1;
            break;
        case 4:
            HideDialogs();
            Show(m_Select, false);
            Show(m_btnExit, false);
            Show(m_LoginPanel, false);
            break;
        default:
            break;
    }
}

void LoginMgr::ShowSelect() {
    m_bChangeLogin = true;
    m_iOpenType = 4;
    Show(m_btnGuest, false);
    Show(m_LoginPanel, true);
    Show(m_Select, true);
    Show(m_btnExit, true);
}

// Turns on linking mode: from here SignIdentity links instead of signing in, and the e-mail button
// skips the log-in dialog. The mode lasts until ClickLogout clears it.
void LoginMgr::ClickPeristalsis() {
    m_bChangeLogin = true;
    m_bMixAccount = true;
    m_iOpenType = 4;
    Show(m_btnGuest, false);
    HideDialogs();
    Show(m_Select, false);
    Show(m_btnExit, true);
}

void LoginMgr::ClickLogoutGuestPopup() {
    Notice_logout::Ask(global::GetValue("LOGOUT_QUESTION") + "\n<color=red>" +
                           global::GetValue("LOGOUT_QUESTION_NOTI") + "</color>",
                       Notice_logout::kLogout);
}

void LoginMgr::LogOut() {
    ClickLogout();
}

void LoginMgr::ClickLogout() {
    m_bMixAccount = false;
    if (ServerMgr* server = Server()) server->Logout();
    // Forgets whose data was loaded, so that ShowMenu fetches it again for the next account.
    s_iDataIdx = 0;
    engine::SceneManager::LoadScene("Menu");
}
