// The title screen until the full log-in flows land: the server and version checks, the stored
// log-in, and a guest sign-up (from its button, or at once for a fresh device with
// LoginMgr::s_bAutoGuest), then the account data and the hand-over to the menu.
#include "game/scenes/title_screen.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "game/match/global.h"
#include "game/player/my_info.h"
#include "game/scenes/menu_ui.h"
#include "game/server/login_mgr.h"
#include "game/server/server_mgr.h"

using namespace engine;
using namespace menuui;

namespace {

class TitleSequence : public Component {
public:
    LoginMgr* m_login = nullptr;
    Text* m_txt = nullptr;
    Image* m_bar = nullptr;
    GameObject* m_chooser = nullptr;
    Button* m_btnGuest = nullptr;

    void Start() override {
        if (m_btnGuest) m_btnGuest->onClick.Subscribe([this] { SignUpGuest(); });  // the button dies with us
        StartRoutine(Run());
    }

private:
    void Status(const std::string& text, int percent) {
        if (m_txt) m_txt->text = text;
        if (m_bar) m_bar->fillAmount = percent / 100.0f;
    }
    void Fail(const std::string& shown, const std::string& reason) {
        Status(shown, 100);
        if (m_bar) m_bar->color = Color::Bytes(220, 70, 60);
        if (m_login) m_login->evOnLoginFailed.Invoke(reason);
    }
    // Starts one server call; its result code lands in the shared state, which outlives this screen
    // (the reply may come after it is gone). The waits capture a plain pointer to it: g++ 12 destroys
    // a lambda temporary in a co_await operand twice, so a captured shared pointer would drop a count.
    using Reply = std::shared_ptr<std::optional<int>>;
    static Reply Ask(const std::function<void(ServerMgr::Callback)>& start) {
        auto reply = std::make_shared<std::optional<int>>();
        start([reply](int r) { *reply = r; });
        return reply;
    }
    Routine Run() {
        ServerMgr* server = ServerMgr::Instance;
        if (!server) {
            Fail(global::GetValue("NETWORK_ERROR"), "no game server client");
            co_return;
        }
        if (server->m_login.bLogin) {
            m_login->ShowMenu();
            co_return;
        }
        Status(global::GetValue("READY"), 15);
        co_await WaitSeconds(0.2f);
        Status(global::GetValue("CHECK_SERVER"), 20);
        int r = 0;
        {
            Reply reply = Ask([server](auto cb) { server->CheckServer(cb); });
            co_await WaitUntil([slot = reply.get()] { return slot->has_value(); });
            r = **reply;
        }
        if (r == 1) {
            Fail(global::GetValue("SERVER_POPUP_JUMGUM"), "the server is under maintenance");
            co_return;
        }
        if (r != 0) {
            Fail(global::GetValue("NETWORK_ERROR"), "Network Error: the game server did not answer");
            co_return;
        }
        Status(global::GetValue("VERSIOIN_TITLE"), 25);
        {
            Reply reply = Ask([server](auto cb) { server->CheckVersion(cb); });
            co_await WaitUntil([slot = reply.get()] { return slot->has_value(); });
            r = **reply;
        }
        if (r != 1) {
            Fail(global::GetValue(r == 0 ? "VERSIOIN_ERROR" : "NETWORK_ERROR"),
                 r == 0 ? "the server refused this game version" : "Network Error: no version check");
            co_return;
        }
        const int64_t stored = server->LoadLoginInfo();
        server->m_login.bLogin = false;
        if (LoginStat::Usable(stored)) {
            Status(global::GetValue("GET_DATA"), 50);
            {
                Reply reply = Ask([server](auto cb) { server->StartInspectLogin(cb); });
                co_await WaitUntil([slot = reply.get()] { return slot->has_value(); });
                r = **reply;
            }
            if (r == 100 || r == 102 || r == 103 || r == 104) {
                StartRoutine(LoadData());
                co_return;
            }
            if (r != 1) {
                Fail(global::GetValue("ERROR"), "the stored log-in was refused");
                co_return;
            }
        }
        if (LoginMgr::s_bAutoGuest) {
            SignUpGuest();
            co_return;
        }
        Status("", 30);
        if (m_chooser) m_chooser->SetActive(true);
    }
    void SignUpGuest() {
        if (m_chooser) m_chooser->SetActive(false);
        ServerMgr* server = ServerMgr::Instance;
        if (!server) return;
        server->m_login.bGuest = true;
        Status(global::GetValue("GUEST_LOGIN"), 60);
        Ref<TitleSequence> self(this);
        server->SignUp([self, server](int r) {
            if (!self) return;
            if (r != 100) {
                self->Fail(global::GetValue("ERROR"), "the guest sign-up was refused");
                return;
            }
            const std::string name = "Guest" + std::to_string(Random::Shared().Range(1000, 10000));
            server->SetNickNameFirst(name, [self, name](int ok) {
                if (ok == 1 && MyInfo::current) MyInfo::current->ChangeName(name);
                if (self) self->StartRoutine(self->LoadData());
            });
        });
    }
    Routine LoadData() {
        ServerMgr* server = ServerMgr::Instance;
        Status(global::GetValue("GET_DATA"), 90);
        int r = 0;
        {
            Reply reply = Ask([server](auto cb) { server->GetAllData(cb); });
            co_await WaitUntil([slot = reply.get()] { return slot->has_value(); });
            r = **reply;
        }
        if (r != 1) {
            Fail("Error", "the account data could not be loaded");
            co_return;
        }
        Status("", 100);
        m_login->ShowMenu();
    }
};

}  // namespace

LoginMgr* BuildTitleScreen(Transform* canvas) {
    RectTransform* root = Dormant("Title", canvas, {}, {0, 0});
    root->Stretch();
    Transform* t = &root->transform();
    Picture("Back", t, {}, {4000, 2000}, "image/ui/menu_bg");
    Label("Logo", t, {0, 200}, {1600, 260}, "CAROM", 200, TextAnchor::MiddleCenter, kGold);
    Label("Sub", t, {0, 60}, {1600, 80},
          global::GetValue("THREE_BALL") + "  ·  " + global::GetValue("FOUR_BALL"), 48,
          TextAnchor::MiddleCenter, kInk);
    Image* track = Sliced("Bar", t, {0, -300}, {1200, 36}, "image/ui/bar_bg", 12);
    Image* bar = Sliced("Fill", &track->transform(), {}, {1200, 36}, "image/ui/bar_fill", 12);
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0;
    Text* status = Label("Status", t, {0, -360}, {1600, 60}, "", 36);
    RectTransform* chooser = Node("Chooser", t, {0, -140}, {800, 160});
    Button* guest =
        Btn("Guest", &chooser->transform(), {}, {560, 130}, "GUEST_PLAY", "image/ui/button_blue", 52);
    chooser->gameObject().SetActive(false);

    auto* login = root->gameObject().AddComponent<LoginMgr>();
    auto* seq = root->gameObject().AddComponent<TitleSequence>();
    seq->m_login = login;
    seq->m_txt = status;
    seq->m_bar = bar;
    seq->m_chooser = &chooser->gameObject();
    seq->m_btnGuest = guest;
    root->gameObject().SetActive(true);
    return login;
}
