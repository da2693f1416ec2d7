// The title screen from start-up to the menu hand-over, driven through its buttons against the game's
// own back end: guest, e-mail with the code read from the outbox, the test sign-ins of Google and
// Apple, the start-up's refusals, log-out, deletion and linking.
#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "game/core/global.h"
#include "game/localization/notice_logout.h"
#include "game/localization/popup_email.h"
#include "game/player/my_info.h"
#include "game/server/dev_sign_in.h"
#include "game/server/login_info.h"
#include "game/server/server_mgr.h"
#include "game/server/title.h"
#include "login_fixture.h"

namespace {

using Stage = LoginMgr::Stage;

class LoginFlows : public ::testing::Test {
protected:
    void SetUp() override {
        // Two devices asking for codes within a minute is the tests' pace, not a player's.
        EmbeddedBackend::Options o;
        o.mailInterval = 0;
        ASSERT_TRUE(w.StartBackend(o));
    }
    void TearDown() override { DevSignIn::s_name.clear(); }

    ServerMgr& server() { return *ServerMgr::Instance; }

    // A fresh device at the chooser.
    void ToChooser() {
        w.LoadMenu();
        ASSERT_TRUE(w.Settled());
        ASSERT_EQ(w.mgr()->stage(), Stage::Choosing);
        ASSERT_TRUE(w.Visible("LoginPanel"));
    }
    void EnterName(const std::string& name) {
        ASSERT_TRUE(w.RunUntil([&] { return w.Visible("NamePanel"); }));
        w.mgr()->m_inputName->SetText(name);
        ASSERT_TRUE(w.Press("Ok"));
    }
    void ToMenu() {
        ASSERT_TRUE(w.RunUntil([&] { return w.mgr()->stage() == Stage::Menu; })) << w.Notice().value_or("");
    }
    // A new guest in the menu.
    void SignUpGuest(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(ToChooser());
        ASSERT_TRUE(w.Press("LOGIN_GUEST"));
        ASSERT_NO_FATAL_FAILURE(EnterName(name));
        ASSERT_NO_FATAL_FAILURE(ToMenu());
        w.CloseNotice();
    }
    // The e-mail dialog's address sent and the code dialog open.
    void SendAddress(const std::string& address) {
        ASSERT_TRUE(w.RunUntil([&] { return w.Visible("Popup_Email"); }));
        w.mgr()->m_pEmail->m_input->SetText(address);
        ASSERT_TRUE(w.Press("Send"));
        ASSERT_TRUE(w.RunUntil([&] { return w.Visible("Popup_Code"); })) << w.Notice().value_or("");
    }

    LoginWorld w;
};

TEST_F(LoginFlows, NewGuestNamesHimselfAndTheNextStartGoesStraightToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(ToChooser());
    EXPECT_TRUE(w.Visible("LOGIN_GUEST"));
    EXPECT_FALSE(w.Visible("Close")) << "nothing to close at start-up";
    EXPECT_EQ(Title::Instance->m_txt->text, "") << "the version check is over once the chooser shows";
    ASSERT_TRUE(w.Press("LOGIN_GUEST"));
    ASSERT_TRUE(w.RunUntil([&] { return w.Visible("NamePanel"); }));
    EXPECT_EQ(w.Notice(), global::GetValue("GUEST_LOGIN") + global::GetValue("LOGIN_COMPLEED"));
    w.CloseNotice();

    // Blank names are refused before anything is sent.
    w.mgr()->m_inputName->SetText("   ");
    ASSERT_TRUE(w.Press("Ok"));
    EXPECT_EQ(w.Notice(), global::GetValue("NAME_SHORT"));
    w.CloseNotice();
    ASSERT_NO_FATAL_FAILURE(EnterName("  Sandbear "));
    ASSERT_NO_FATAL_FAILURE(ToMenu());
    EXPECT_EQ(w.menus, 1);
    EXPECT_EQ(MyInfo::current->Info.name, "Sandbear") << "trimmed, and stored by the server";
    EXPECT_EQ(server().m_login.iStat, LoginStat::Guest);
    w.RunFrames(30);
    EXPECT_FLOAT_EQ(Title::Instance->Value(), 100) << "the bar ends exactly at its value";
    EXPECT_TRUE(w.failures.empty());

    // Back from a match in the same run: no checks at all.
    w.LoadMenu();
    EXPECT_EQ(w.mgr()->stage(), Stage::Menu);
    EXPECT_EQ(w.menus, 2);
    EXPECT_EQ(w.Count("LoginMgr"), 1) << "the title screen goes with its scene";

    // The next start of the game: the stored guest goes through without the chooser.
    w.LoadMenu(/*fresh=*/true);
    ASSERT_NO_FATAL_FAILURE(ToMenu());
    EXPECT_FALSE(w.chooserSeen);
    EXPECT_EQ(MyInfo::current->Info.name, "Sandbear");
    EXPECT_EQ(w.menus, 3);
}

TEST_F(LoginFlows, AutomaticGuestOnAFreshDevice) {
    LoginMgr::s_bAutoGuest = true;
    w.LoadMenu();
    ASSERT_NO_FATAL_FAILURE(ToMenu());
    EXPECT_FALSE(w.chooserSeen);
    EXPECT_EQ(MyInfo::current->Info.name.rfind("Player", 0), 0u) << MyInfo::current->Info.name;
}

TEST_F(LoginFlows, EmailAccountConfirmedWithTheCodeFromTheOutbox) {
    ASSERT_NO_FATAL_FAILURE(ToChooser());
    ASSERT_TRUE(w.Press("LOGIN_EMAIL"));
    EXPECT_TRUE(w.Visible("Popup_Login"));
    EXPECT_TRUE(w.Visible("Close"));
    ASSERT_TRUE(w.Press("New"));
    ASSERT_TRUE(w.RunUntil([&] { return w.Visible("Popup_Email"); }));
    EXPECT_EQ(server().m_login.iStat, LoginStat::EmailUnconfirmed);
    EXPECT_EQ(w.mgr()->m_pEmail->m_iType, Popup_Email::kNewAccount);
    // The dialog says where this computer's server leaves the mail.
    ASSERT_TRUE(w.Visible("Outbox"));

    // A malformed address never leaves the device.
    w.mgr()->m_pEmail->m_input->SetText("abc");
    ASSERT_TRUE(w.Press("Send"));
    ASSERT_TRUE(w.RunUntil([&] { return w.Notice().has_value(); }));
    EXPECT_EQ(w.Notice(), global::GetValue("EMAIL_ERROR"));
    w.CloseNotice();

    ASSERT_NO_FATAL_FAILURE(SendAddress("player@carom.kr"));
    const std::string code = w.LastCode();
    ASSERT_EQ(code.size(), 6u);
    std::string wrong = code;
    wrong[5] = code[5] == '0' ? '1' : '0';
    w.TypeCode(wrong);
    ASSERT_TRUE(w.RunUntil([&] { return w.Notice().has_value(); }));
    EXPECT_EQ(w.Notice(), "WRONG CODE\nplease check your code.");
    EXPECT_TRUE(w.Visible("Popup_Code")) << "the player tries again from the same dialog";
    w.CloseNotice();

    // The keypad dropped the last digit after sending: retype it.
    w.TypeCode(std::string(1, code[5]));
    ASSERT_NO_FATAL_FAILURE(EnterName("Mailman"));
    ASSERT_NO_FATAL_FAILURE(ToMenu());
    EXPECT_EQ(server().m_login.iStat, LoginStat::Email);
    EXPECT_EQ(server().m_login.email, "player@carom.kr");

    // On a second device (a fresh data folder) the same address signs in to the same account.
    const int32_t idx = server().m_login.idx;
    engine::Prefs::DeleteAll();
    w.LoadMenu(/*fresh=*/true);
    ASSERT_NO_FATAL_FAILURE(ToChooser());
    ASSERT_TRUE(w.Press("LOGIN_EMAIL"));
    ASSERT_TRUE(w.Press("Login"));
    ASSERT_NO_FATAL_FAILURE(SendAddress("player@carom.kr"));
    w.TypeCode(w.LastCode());
    ASSERT_NO_FATAL_FAILURE(ToMenu());
    EXPECT_FALSE(w.Visible("NamePanel")) << "the account has its nickname";
    EXPECT_EQ(server().m_login.idx, idx);
    EXPECT_EQ(MyInfo::current->Info.name, "Mailman");
}

// Past the wrong-code lock-out even the right code waits, and the dialog says for how long.
TEST_F(LoginFlows, TooManyWrongCodesSayWhenToTryAgain) {
    ASSERT_NO_FATAL_FAILURE(ToChooser());
    ASSERT_TRUE(w.Press("LOGIN_EMAIL"));
    ASSERT_TRUE(w.Press("New"));
    ASSERT_NO_FATAL_FAILURE(SendAddress("guessed@carom.kr"));
    const std::string code = w.LastCode();
    ASSERT_EQ(code.size(), 6u);
    const char wrongDigit = code[5] == '0' ? '1' : '0';
    w.TypeCode(code.substr(0, 5) + wrongDigit);
    for (int i = 0;; ++i) {
        ASSERT_TRUE(w.RunUntil([&] { return w.Notice().has_value(); })) << i;
        EXPECT_EQ(w.Notice(), "WRONG CODE\nplease check your code.") << i;
        w.CloseNotice();
        if (i == 9) break;  // the server's default lock-out is ten wrong codes
        w.TypeCode(std::string(1, wrongDigit));
    }
    w.TypeCode(std::string(1, code[5]));
    ASSERT_TRUE(w.RunUntil([&] { return w.Notice().has_value(); }));
    EXPECT_EQ(w.Notice(), ServerMgr::RetryText(3600));
    EXPECT_NE(w.Notice()->find("60"), std::string::npos) << *w.Notice();
    EXPECT_TRUE(w.Visible("Popup_Code"));
    EXPECT_EQ(server().m_login.iStat, LoginStat::EmailUnconfirmed);
}

// A sign-up the server refuses for now (one account an hour from this address here) says when to try
// again, as a guest and as a new e-mail account, and the player stays where he was.
TEST_F(LoginFlows, ARefusedSignUpSaysWhenToTryAgain) {
    EmbeddedBackend::Options o;
    o.signUpsPerHour = 1;
    ASSERT_TRUE(w.StartBackend(o));
    ASSERT_NO_FATAL_FAILURE(ToChooser());
    int first = 0;
    server().m_login.bGuest = true;
    server().SignUp([&](int r) { first = r; });
    ASSERT_TRUE(w.RunUntil([&] { return first != 0; }));
    ASSERT_EQ(first, 100) << "the hour's one account";

    ASSERT_TRUE(w.Press("LOGIN_GUEST"));
    ASSERT_TRUE(w.RunUntil([&] { return w.Notice().has_value(); }));
    EXPECT_EQ(w.Notice(), ServerMgr::RetryText(3600));
    w.CloseNotice();
    EXPECT_FALSE(w.Visible("NamePanel"));
    EXPECT_TRUE(w.Visible("LoginPanel"));

    ASSERT_TRUE(w.Press("LOGIN_EMAIL"));
    ASSERT_TRUE(w.Press("New"));
    ASSERT_TRUE(w.RunUntil([&] { return w.Notice().has_value(); }));
    EXPECT_EQ(w.Notice(), ServerMgr::RetryText(3600));
    EXPECT_FALSE(w.Visible("Popup_Email"));
}

TEST_F(LoginFlows, AGivenMailServerIsUsedInsteadOfTheOutbox) {
    // Nothing listens on the discard port: the mail cannot go, and it is not left in the outbox either.
    EmbeddedBackend::Options o;
    o.mail = "smtp://127.0.0.1:9";
    ASSERT_TRUE(w.StartBackend(o));
    ASSERT_NO_FATAL_FAILURE(ToChooser());
    ASSERT_TRUE(w.Press("LOGIN_EMAIL"));
    ASSERT_TRUE(w.Press("New"));
    ASSERT_TRUE(w.RunUntil([&] { return w.Visible("Popup_Email"); }));
    w.mgr()->m_pEmail->m_input->SetText("player@carom.kr");
    ASSERT_TRUE(w.Press("Send"));
    ASSERT_TRUE(w.RunUntil([&] { return w.Notice().has_value(); }));
    EXPECT_EQ(w.Notice(), global::GetValue("ERROR"));
    EXPECT_TRUE(w.Visible("Popup_Email")) << "the player can try again";
    EXPECT_EQ(w.LastCode(), "");
}

TEST_F(LoginFlows, CloseButtonWalksBackThroughTheDialogs) {
    ASSERT_NO_FATAL_FAILURE(ToChooser());
    ASSERT_TRUE(w.Press("LOGIN_EMAIL"));
    ASSERT_TRUE(w.Press("Login"));
    EXPECT_EQ(w.mgr()->m_iOpenType, 2);
    ASSERT_TRUE(w.Press("Close"));
    EXPECT_TRUE(w.Visible("Popup_Login"));
    EXPECT_FALSE(w.Visible("Popup_Email"));
    EXPECT_EQ(w.mgr()->m_iOpenType, 1);
    ASSERT_TRUE(w.Press("Close"));
    EXPECT_FALSE(w.Visible("Popup_Login"));
    EXPECT_FALSE(w.Visible("Close"));
    EXPECT_TRUE(w.Visible("LoginPanel"));

    // From the keypad back to the address.
    ASSERT_TRUE(w.Press("LOGIN_EMAIL"));
    ASSERT_TRUE(w.Press("New"));
    ASSERT_NO_FATAL_FAILURE(SendAddress("back@carom.kr"));
    EXPECT_EQ(w.mgr()->m_iOpenType, 3);
    ASSERT_TRUE(w.Press("Close"));
    EXPECT_TRUE(w.Visible("Popup_Email"));
    EXPECT_FALSE(w.Visible("Popup_Code"));
    EXPECT_EQ(w.mgr()->m_iOpenType, 1);
}

TEST_F(LoginFlows, GuestReplacesAnUnconfirmedEmailAccountWithoutALogOut) {
    ASSERT_NO_FATAL_FAILURE(ToChooser());
    ASSERT_TRUE(w.Press("LOGIN_EMAIL"));
    ASSERT_TRUE(w.Press("New"));
    ASSERT_TRUE(w.RunUntil([&] { return w.Visible("Popup_Email"); }));
    const LoginInfo unconfirmed = server().m_login;
    ASSERT_EQ(unconfirmed.iStat, LoginStat::EmailUnconfirmed);
    ASSERT_TRUE(w.Press("Close"));
    ASSERT_TRUE(w.Press("Close"));
    ASSERT_TRUE(w.Press("LOGIN_GUEST"));
    ASSERT_NO_FATAL_FAILURE(EnterName("Switcher"));
    ASSERT_NO_FATAL_FAILURE(ToMenu());
    EXPECT_EQ(server().m_login.iStat, LoginStat::Guest);
    EXPECT_NE(server().m_login.idx, unconfirmed.idx);
    EXPECT_FALSE(server().m_bLogout);

    // The unconfirmed account is gone from the server.
    const LoginInfo guest = server().m_login;
    server().m_login = unconfirmed;
    int stats = 0;
    server().CheckID([&](int r) { stats = r; });
    ASSERT_TRUE(w.RunUntil([&] { return stats != 0; }));
    EXPECT_EQ(stats, 1) << "no confirmed account";
    server().m_login = guest;
}

TEST_F(LoginFlows, StartUpRefusals) {
    struct Case {
        const char* name;
        bool maintenance;
        int64_t minVersion;
        bool dead;
        const char* status;  // key of the status line, "" when it keeps its last text
        const char* dialog;  // key of the dialog, or its text when it is not a key
    };
    const Case cases[] = {
        {"maintenance", true, 1, false, "", "SERVER_POPUP_JUMGUM"},
        {"old version", false, 99, false, "ERROR", "VERSIOIN_ERROR"},
        {"stopped server", false, 1, true, "NETWORK_ERROR", "Network Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmbeddedBackend::Options o;
        o.maintenance = c.maintenance;
        o.minVersion = c.minVersion;
        ASSERT_TRUE(w.StartBackend(o));
        if (c.dead) w.UseDeadServer();
        w.failures.clear();
        w.LoadMenu(/*fresh=*/true);
        ASSERT_TRUE(w.Settled());
        EXPECT_EQ(w.mgr()->stage(), Stage::Failed);
        const std::string dialog =
            std::string(c.dialog) == "Network Error" ? c.dialog : global::GetValue(c.dialog);
        EXPECT_EQ(w.Notice(), dialog);
        if (*c.status) {
            EXPECT_EQ(Title::Instance->m_txt->text, global::GetValue(c.status));
        }
        EXPECT_EQ(w.failures.size(), 1u);
        EXPECT_FALSE(w.chooserSeen);
        EXPECT_EQ(w.menus, 0);
    }
}

TEST_F(LoginFlows, LogOutReturnsToTheChooserWithoutTheGuestButton) {
    ASSERT_NO_FATAL_FAILURE(SignUpGuest("Leaver"));
    engine::Prefs::SetInt("AdsCount", 2);
    w.mgr()->ClickLogoutGuestPopup();
    ASSERT_TRUE(w.Visible("Notice_logout"));
    ASSERT_TRUE(w.Press("Yes"));
    ASSERT_TRUE(w.Settled());
    EXPECT_EQ(w.mgr()->stage(), Stage::Choosing);
    EXPECT_TRUE(w.Visible("LoginPanel"));
    EXPECT_FALSE(w.Visible("LOGIN_GUEST"));
    EXPECT_TRUE(w.Visible("LOGIN_EMAIL"));
    EXPECT_FALSE(engine::Prefs::HasKey("LoginInfo"));
    EXPECT_FALSE(engine::Prefs::HasKey("AdsCount")) << "every preference goes";
}

TEST_F(LoginFlows, DeletionAsksThenRemovesTheAccountAndLogsOut) {
    ASSERT_NO_FATAL_FAILURE(SignUpGuest("Goner"));
    const LoginInfo gone = server().m_login;
    w.mgr()->ShowSelect();
    ASSERT_TRUE(w.Press("DeleteAccount"));
    ASSERT_TRUE(w.Visible("Notice_logout"));
    ASSERT_TRUE(w.Press("No"));
    EXPECT_EQ(server().m_login.idx, gone.idx) << "no changes nothing";
    ASSERT_TRUE(w.Press("DeleteAccount"));
    ASSERT_TRUE(w.Press("Yes"));
    ASSERT_TRUE(
        w.RunUntil([&] { return server().m_bLogout && w.mgr() && w.mgr()->stage() == Stage::Choosing; }));
    EXPECT_FALSE(w.Visible("LOGIN_GUEST"));

    server().m_login = gone;
    int stats = 0;
    server().CheckID([&](int r) { stats = r; });
    ASSERT_TRUE(w.RunUntil([&] { return stats != 0; }));
    EXPECT_EQ(stats, 1) << "the account is gone";
}

TEST_F(LoginFlows, GuestLinkedToEmailKeepsItsAccount) {
    ASSERT_NO_FATAL_FAILURE(SignUpGuest("Linker"));
    const int32_t idx = server().m_login.idx;
    w.mgr()->ClickPeristalsis();
    w.mgr()->m_LoginPanel->SetActive(true);  // the settings' link button brings the chooser up
    EXPECT_FALSE(w.Visible("LOGIN_GUEST"));
    ASSERT_TRUE(w.Press("LOGIN_EMAIL"));
    EXPECT_FALSE(w.Visible("Popup_Login")) << "linking goes straight to a new address";
    ASSERT_NO_FATAL_FAILURE(SendAddress("linked@carom.kr"));
    w.TypeCode(w.LastCode());
    ASSERT_TRUE(w.RunUntil([&] { return w.menus == 2; })) << w.Notice().value_or("");
    EXPECT_EQ(server().m_login.iStat, LoginStat::Email);
    EXPECT_EQ(server().m_login.idx, idx) << "the same account, now with an address";
    EXPECT_EQ(MyInfo::current->Info.name, "Linker");
}

TEST_F(LoginFlows, GoogleAndAppleSignInsWithTheTestIdentity) {
    struct Case {
        const char* button;
        int64_t stat;
        const char* refused;
    };
    const Case cases[] = {{"LOGIN_GOOGLE", LoginStat::Google, "Error: Google Login =0"},
                          {"LOGIN_APPLE", LoginStat::Apple, "Error: Apple Login"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Without a test identity this desktop has no such sign-in.
        DevSignIn::s_name.clear();
        engine::Prefs::DeleteAll();
        w.LoadMenu(/*fresh=*/true);
        ASSERT_NO_FATAL_FAILURE(ToChooser());
        ASSERT_TRUE(w.Press(c.button));
        ASSERT_TRUE(w.RunUntil([&] { return w.Notice().has_value(); }));
        EXPECT_EQ(w.Notice(), c.refused);
        w.CloseNotice();

        // A new account asks for a nickname...
        DevSignIn::s_name = "tester";
        w.LoadMenu(/*fresh=*/true);
        ASSERT_NO_FATAL_FAILURE(ToChooser());
        ASSERT_TRUE(w.Press(c.button));
        ASSERT_NO_FATAL_FAILURE(EnterName(std::string("Dev") + c.button[6]));
        ASSERT_NO_FATAL_FAILURE(ToMenu());
        EXPECT_EQ(server().m_login.iStat, c.stat);
        const int32_t idx = server().m_login.idx;

        // ...and after a log-out the same identity finds it again.
        w.mgr()->LogOut();
        ASSERT_TRUE(w.RunUntil([&] { return w.mgr() && w.mgr()->stage() == Stage::Choosing; }));
        ASSERT_TRUE(w.Press(c.button));
        ASSERT_NO_FATAL_FAILURE(ToMenu());
        EXPECT_FALSE(w.Visible("NamePanel"));
        EXPECT_EQ(server().m_login.idx, idx);
        EXPECT_EQ(MyInfo::current->Info.name, std::string("Dev") + c.button[6]);
    }
}

TEST_F(LoginFlows, TestIdentitiesNeedADevelopmentServer) {
    EmbeddedBackend::Options o;
    o.dev = false;
    ASSERT_TRUE(w.StartBackend(o));
    DevSignIn::s_name = "tester";
    ASSERT_NO_FATAL_FAILURE(ToChooser());
    ASSERT_TRUE(w.Press("LOGIN_GOOGLE"));
    ASSERT_TRUE(w.RunUntil([&] { return w.Notice().has_value(); }));
    EXPECT_EQ(w.Notice(), "Error: Google Login =0");
    w.CloseNotice();
    ASSERT_TRUE(w.Press("LOGIN_APPLE"));
    ASSERT_TRUE(w.RunUntil([&] { return w.Notice().has_value(); }));
    EXPECT_EQ(w.Notice(), "Error: Apple Login");
    EXPECT_EQ(server().m_login.iStat, LoginStat::None);
}

TEST_F(LoginFlows, GuestLinkedToGoogle) {
    DevSignIn::s_name = "linkme";
    ASSERT_NO_FATAL_FAILURE(SignUpGuest("Linker"));
    const int32_t idx = server().m_login.idx;
    w.mgr()->ClickPeristalsis();
    w.mgr()->m_LoginPanel->SetActive(true);
    ASSERT_TRUE(w.Press("LOGIN_GOOGLE"));
    ASSERT_TRUE(w.RunUntil([&] { return w.menus == 2; })) << w.Notice().value_or("");
    EXPECT_EQ(server().m_login.iStat, LoginStat::Google);
    EXPECT_EQ(server().m_login.idx, idx);
}

TEST_F(LoginFlows, SigningInToAnotherAccountFromTheSettingsLoadsThatAccount) {
    DevSignIn::s_name = "owner";
    ASSERT_NO_FATAL_FAILURE(ToChooser());
    ASSERT_TRUE(w.Press("LOGIN_GOOGLE"));
    ASSERT_NO_FATAL_FAILURE(EnterName("Googler"));
    ASSERT_NO_FATAL_FAILURE(ToMenu());
    const int32_t googleIdx = server().m_login.idx;
    w.mgr()->LogOut();
    ASSERT_TRUE(w.RunUntil([&] { return w.mgr() && w.mgr()->stage() == Stage::Choosing; }));

    // A guest on this device, who then signs in to the Google account from the settings.
    server().m_bLogout = false;
    w.LoadMenu();
    ASSERT_TRUE(w.Settled());
    ASSERT_TRUE(w.Press("LOGIN_GUEST"));
    ASSERT_NO_FATAL_FAILURE(EnterName("Guesty"));
    ASSERT_NO_FATAL_FAILURE(ToMenu());
    w.CloseNotice();
    w.mgr()->ShowSelect();
    EXPECT_TRUE(w.Visible("Select"));
    EXPECT_TRUE(w.Visible("Logout"));
    EXPECT_FALSE(w.Visible("LOGIN_GUEST"));
    ASSERT_TRUE(w.Press("LOGIN_GOOGLE"));
    ASSERT_TRUE(w.RunUntil([&] { return w.menus == 3; })) << w.Notice().value_or("");
    EXPECT_EQ(server().m_login.idx, googleIdx);
    EXPECT_EQ(MyInfo::current->Info.name, "Googler") << "the Google account's own data, not the guest's";
}

TEST_F(LoginFlows, EmailLogInToAGoogleAccountKeepsItAGoogleAccount) {
    DevSignIn::s_name = "mailer";
    ASSERT_NO_FATAL_FAILURE(ToChooser());
    ASSERT_TRUE(w.Press("LOGIN_GOOGLE"));
    ASSERT_NO_FATAL_FAILURE(EnterName("Gmailer"));
    ASSERT_NO_FATAL_FAILURE(ToMenu());
    w.CloseNotice();
    const int32_t idx = server().m_login.idx;
    // The Google account adds an address...
    w.mgr()->ClickPeristalsis();
    w.mgr()->m_LoginPanel->SetActive(true);
    ASSERT_TRUE(w.Press("LOGIN_EMAIL"));
    ASSERT_NO_FATAL_FAILURE(SendAddress("gmailer@carom.kr"));
    w.TypeCode(w.LastCode());
    ASSERT_TRUE(w.RunUntil([&] { return w.menus == 2; })) << w.Notice().value_or("");
    EXPECT_EQ(server().m_login.iStat, LoginStat::Google);

    // ...and a device that signs in with that address gets the Google account as it is.
    engine::Prefs::DeleteAll();
    w.LoadMenu(/*fresh=*/true);
    ASSERT_NO_FATAL_FAILURE(ToChooser());
    ASSERT_TRUE(w.Press("LOGIN_EMAIL"));
    ASSERT_TRUE(w.Press("Login"));
    ASSERT_NO_FATAL_FAILURE(SendAddress("gmailer@carom.kr"));
    w.TypeCode(w.LastCode());
    ASSERT_NO_FATAL_FAILURE(ToMenu());
    EXPECT_EQ(server().m_login.idx, idx);
    EXPECT_EQ(server().m_login.iStat, LoginStat::Google);

    // The next start checks the stored log-in as the Google account it is.
    w.LoadMenu(/*fresh=*/true);
    ASSERT_NO_FATAL_FAILURE(ToMenu());
    EXPECT_FALSE(w.chooserSeen);
}

}  // namespace
