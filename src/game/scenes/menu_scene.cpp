/*
 * Builds the Menu scene in code and carries a page request from OpenMenuPage to the menu.
 * BuildMenu makes the services and the notice line, then a canvas holding the menu panels, the
 * title screen, the loading screen and the pop-ups, and switches that canvas on once its parts are
 * wired. When the log-in raises evOnShowMenu, the menu starts and OpenPending opens the page kept
 * in s_page. A request made while the menu panel is already active is opened at once.
 */
#include "game/scenes/menu_scene.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "game/core/global.h"
#include "game/localization/global_notice.h"
#include "game/localization/localization_manager.h"
#include "game/localization/notice_logout.h"
#include "game/match/data_mgr.h"
#include "game/scenes/match_screen.h"
#include "game/scenes/menu_panels.h"
#include "game/scenes/menu_ui.h"
#include "game/scenes/replay_page.h"
#include "game/scenes/title_screen.h"
#include "game/screens/menu_mgr.h"
#include "game/screens/top_menu.h"
#include "game/server/login_mgr.h"
#include "game/server/server_mgr.h"
#include "game/sound/game_sound.h"
#include "game/sound/global_sound.h"
#include "game/uimotion/pop_roll_mgr.h"

using namespace engine;
using namespace menuui;

namespace {

void BuildServices(Scene& scene) {
    // Only the first of each survives; a later scene load's copies remove themselves.
    GameObject* services = scene.CreateObject("Services");
    services->AddComponent<DataMgr>();
    services->AddComponent<LocalizationManager>();
    services->AddComponent<GlobalSound>();
    services->AddComponent<ServerMgr>();
}

// The notice line of the whole run ("NETWORK_ERROR2" and the like): a canvas of its own, as the
// service takes its whole tree along to the persistent scene; a later load's copy removes itself.
void BuildNoticeLine(Scene& scene) {
    GameObject* root = scene.CreateObject("NoticeCanvas");
    root->AddComponent<RectTransform>();
    // Higher than the menu canvas's 50, so notices draw over the menu and its loading screen.
    root->AddComponent<Canvas>()->sortingOrder = 90;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
    scaler->matchWidthOrHeight = 1;
    RectTransform* line = Dormant("GlobalNotice", &root->transform(), {0, -120}, {1800, 70}, {0.5f, 1});
    Text* txt = line->gameObject().AddComponent<Text>();
    txt->fontSize = 40;
    txt->bold = true;
    txt->alignment = TextAnchor::MiddleCenter;
    // Keeps the 1800-wide line from taking presses meant for what lies under it.
    txt->raycastTarget = false;
    line->gameObject().AddComponent<notice::GlobalNotice>()->m_txt = txt;
    line->gameObject().SetActive(true);
}

// Wires the question window while its holder is inactive, then hides the popup and wakes the
// holder. The component is therefore live with nothing on screen.
void BuildConfirm(Transform* canvas) {
    RectTransform* h = Dormant("Notice_logout", canvas, {}, {2400, 1080});
    RectTransform* popup = Fill("Popup", &h->transform());
    // Larger than the 2400 x 1080 layout, and a raycast target, so presses beside the window stop
    // here instead of reaching the menu.
    Image* shade = Picture("Shade", &popup->transform(), {}, {4000, 2000}, "", Color{0, 0, 0, 0.5f});
    shade->raycastTarget = true;
    Panel("Panel", &popup->transform(), {}, {1000, 560}, "image/ui/popup");
    Text* txt = Label("Text", &popup->transform(), {0, 70}, {880, 280}, "", 48);
    auto* c = h->gameObject().AddComponent<Notice_logout>();
    c->m_popup = &popup->gameObject();
    c->m_txt = txt;
    // The order Yes, No, Ok is what Notice_logout gets by index. Ok spans x -190 to 190 and would
    // overlap Yes (-370 to -30) and No (30 to 370), so it can't be shown beside them.
    c->m_btn = {Btn("Yes", &popup->transform(), {-200, -170}, {340, 120}, "YES", "image/ui/button", 48),
                Btn("No", &popup->transform(), {200, -170}, {340, 120}, "NO", "image/ui/button_gray", 48),
                Btn("Ok", &popup->transform(), {0, -170}, {380, 120}, "OK", "image/ui/button_blue", 48)};
    popup->gameObject().SetActive(false);
    h->gameObject().SetActive(true);
}

void BuildRollNotice(Transform* canvas) {
    RectTransform* h = Dormant("PopRollMgr", canvas, {0, -60}, {1600, 420});
    RectTransform* popup = Node("Scroll", &h->transform(), {}, {1600, 420});
    // Sizes below are before this scale: the 716 x 236 paper covers about 1146 x 378 units of the
    // canvas.
    popup->transform().SetLocalScale({1.6f, 1.6f, 1});
    // Four units larger than the paper on each side, which leaves a thin brown rim around it.
    Picture("Paper edge", &popup->transform(), {0, 0}, {724, 244}, "", Color::Bytes(150, 110, 60));
    Picture("Paper", &popup->transform(), {0, 0}, {716, 236}, "", Color::Bytes(248, 236, 206));
    Text* txt = Label("Text", &popup->transform(), {0, 0}, {640, 200}, "", 30, TextAnchor::MiddleCenter,
                      Color::Bytes(70, 45, 20));
    Image* s0 = Sliced("Stick0", &popup->transform(), {0, 0}, {46, 300}, "image/ui/button", 20,
                       Color::Bytes(150, 90, 40));
    Image* s1 = Sliced("Stick1", &popup->transform(), {0, 0}, {46, 300}, "image/ui/button", 20,
                       Color::Bytes(150, 90, 40));
    // Fully transparent, but a raycast target: it makes the whole paper one button. It is created
    // last so that it lies over the text and the sticks.
    Image* close = Picture("Close", &popup->transform(), {0, 0}, {720, 240}, "", Color{0, 0, 0, 0});
    close->raycastTarget = true;
    auto* btn = close->gameObject().AddComponent<Button>();
    auto* roll = h->gameObject().AddComponent<PopRollMgr>();
    roll->m_sound = &GameSound::Shared();
    roll->m_stick = {&s0->gameObject(), &s1->gameObject()};
    roll->m_btn = btn;
    roll->m_txt = txt;
    roll->m_popup = &popup->gameObject();
    h->gameObject().SetActive(true);
}

std::string s_page;  // what --open asked for, opened once the menu shows

// Without a menu the request stays in s_page for a later call; otherwise it is used up, whether or
// not its page could be opened.
void OpenPending() {
    MenuMgr* menu = MenuMgr::Instance;
    if (s_page.empty() || !menu) return;
    // Copied and cleared before anything opens, so one request opens its page once and a later
    // evOnShowMenu doesn't repeat it.
    const std::string page = s_page;
    s_page.clear();
    if (page == "online")
        menu->ClickTopMenu(0);
    else if (page.rfind("online:", 0) == 0) {
        // The rule choice has to be open before one of its entries is picked. "online:2" ends in
        // '2', which gives entry 2; OpenMenuPage has already limited the digit to 0..3.
        menu->OnTopMenu(0, true);
        menu->ClickSubMenu(page.back() - '0');
    } else if (page == "missions")
        menu->ClickTopMenu(1);
    else if (page == "practice")
        menu->ClickTopMenu(2);
    else if (page == "shop" || page == "profile" || page == "rankings" || page == "settings") {
        // These indexes must agree with the order TopMenu uses for its pages; "rankings", for
        // example, gives 2.
        const int i = page == "shop" ? 0 : page == "profile" ? 1 : page == "rankings" ? 2 : 3;
        if (TopMenu* top =
                menu->m_MenuPanel ? menu->m_MenuPanel->GetComponentInChildren<TopMenu>(true) : nullptr)
            top->OnClickTopMenu(i);
    } else if (page == "replays") {
        // The replay list is reached by way of page 1, the same one "profile" opens, and is then
        // switched on.
        if (TopMenu* top =
                menu->m_MenuPanel ? menu->m_MenuPanel->GetComponentInChildren<TopMenu>(true) : nullptr)
            top->OnClickTopMenu(1);
        if (ReplayListPage::Instance) ReplayListPage::Instance->gameObject().SetActive(true);
    }
}

void BuildMenu(Scene& scene) {
    BuildServices(scene);
    BuildNoticeLine(scene);
    GameObject* canvasGo = scene.CreateObject("MenuCanvas");
    canvasGo->AddComponent<RectTransform>();
    auto* canvas = canvasGo->AddComponent<Canvas>();
    // Above the table's canvases, so the loading screen covers the first frame the two scenes share.
    canvas->sortingOrder = 50;
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
    scaler->matchWidthOrHeight = 1;
    // The pages are laid out for 2400 x 1080: a narrower screen (16:9, a tablet) shows them whole,
    // smaller, instead of cutting their sides off.
    scaler->screenMatchMode = CanvasScaler::MatchMode::Expand;
    Transform* root = &canvasGo->transform();
    // Off while the tree is built, so MenuMgr and the panels don't wake with fields still unset.
    canvasGo->SetActive(false);

    Picture("Backdrop", root, {}, {4000, 2000}, "image/ui/menu_bg");

    // Added ahead of the panels because their builders take it by reference to hook up what they
    // make.
    auto* menu = canvasGo->AddComponent<MenuMgr>();
    RectTransform* panel = Fill("MenuPanel", root);
    GameObject* actions = &panel->gameObject();
    menupanels::BuildMainCards(*menu, &panel->transform(), actions);
    menupanels::BuildOnline(*menu, &panel->transform(), actions);
    menupanels::BuildPractice(*menu, &panel->transform(), actions);
    menupanels::BuildMissions(*menu, &panel->transform(), actions);
    menupanels::BuildTopBar(*menu, &panel->transform());
    // Hidden until the menu starts. OpenMenuPage reads this object's active flag to tell whether
    // the menu is showing.
    panel->gameObject().SetActive(false);
    menu->m_MenuPanel = &panel->gameObject();

    // Whatever the title screen builds sits in one holder, which the menu hides when it takes over.
    RectTransform* title = Fill("TitleScreen", root);
    LoginMgr* login = BuildTitleScreen(&title->transform());
    menu->m_Title = &title->gameObject();
    // Built after the panel and the title, as later siblings draw over earlier ones; the roll
    // notice and the question window follow for the same reason.
    menupanels::BuildLoading(*menu, root);
    BuildRollNotice(root);
    // The title screen's confirmation, on the log-in layer above the menu, also asks the menu's questions.
    if (!GameObject::Find("Notice_logout")) BuildConfirm(root);
    canvasGo->SetActive(true);

    // The handler captures nothing and looks the menu up when it runs, so it holds no pointer to a
    // menu that may be gone. StartMenu comes first because OpenPending acts on a running menu.
    if (login)
        login->evOnShowMenu.Subscribe([] {
            if (!MenuMgr::Instance) return;
            MenuMgr::Instance->StartMenu();
            OpenPending();
        });
}

}  // namespace

void RegisterMenuScene() {
    SceneManager::Register("Menu", [](Scene& s) { BuildMenu(s); });
}

// Holds the fixed names; the "online:N" forms are not in the list and are checked apart in
// OpenMenuPage.
const std::vector<std::string>& MenuPages() {
    static const std::vector<std::string> pages = {"title", "menu",     "online",  "practice", "missions",
                                                   "shop",  "rankings", "profile", "settings", "replays"};
    return pages;
}

bool OpenMenuPage(const std::string& page) {
    const auto& pages = MenuPages();
    // "online:N" goes on to the rooms of rule choice N (0..3).
    const bool rooms = page.size() == 8 && page.rfind("online:", 0) == 0 && page[7] >= '0' && page[7] <= '3';
    // "online:3" passes, while "online:4" and "online:12" are refused and leave an earlier request
    // untouched.
    if (!rooms && std::find(pages.begin(), pages.end(), page) == pages.end()) return false;
    // Both names store an empty request, which also cancels a page still waiting to open.
    s_page = page == "menu" || page == "title" ? "" : page;
    if (MenuMgr::Instance && MenuMgr::Instance->m_MenuPanel && MenuMgr::Instance->m_MenuPanel->activeSelf())
        OpenPending();
    // True means the name was accepted; the page itself may open only later, after the log-in.
    return true;
}
