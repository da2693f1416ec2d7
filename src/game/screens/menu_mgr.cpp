/*
 * Runs the menu from the title to the start of a match. Clicks write the choice into
 * global::gameMode and the related globals, which also decide where StartMenu reopens the menu on
 * return. m_iIndexOrder is the depth: 0 for the cards, 1 for a panel behind a card, 2 for the
 * rooms; ClickBack and the back key walk it down. The ways into a match all end in GoGame, which
 * sets m_bLoading so that further clicks are ignored, then loads the Game scene beside the menu
 * and unloads the menu once that is done.
 */
#include "game/screens/menu_mgr.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/core/global.h"
#include "game/localization/language_select.h"
#include "game/localization/notice_logout.h"
#include "game/player/game_data.h"
#include "game/player/my_info.h"
#include "game/screens/loading_mgr.h"
#include "game/screens/menu_actions.h"
#include "game/screens/mission_list.h"
#include "game/screens/room_info.h"
#include "game/screens/top_menu.h"
#include "game/screens/top_my_info.h"
#include "game/server/rank_info.h"
#include "game/server/server_mgr.h"
#include "game/uimotion/pop_roll_mgr.h"

using engine::GameObject;

namespace {

void SetActive(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}

// A result of 1 means the rank arrived: it is stored plus one, so an iRank of 0 becomes 1, while
// any other result stores -1. The top menu is refreshed for game 0 only.
void ApplyRank(int game, int result) {
    if (MyInfo::current)
        MyInfo::current->SetRank(
            game, result == 1 ? RankInfo::myRank[static_cast<size_t>(game)][0][0].iRank + 1 : -1);
    if (game == 0) TopMenu::refreshRank();
}

// Kept outside the object so that the next MenuMgr to wake up can drop the subscription of the one
// before it.
engine::Subscription s_language = 0;

}  // namespace

MenuMgr::~MenuMgr() {
    // A newer menu may have registered itself already, and its pointer must not be cleared.
    if (Ads::menu == this) Ads::menu = nullptr;
}

void MenuMgr::Awake() {
    Ads::menu = this;
    if (engine::Application* app = engine::Application::Current()) app->targetFrameRate = 60;
    GameData::LoadAll();
    // Without this, each return to the menu would add another handler and refresh the texts
    // several times per language change.
    if (s_language) LanguageSelect::evOnSelectLanguage.Unsubscribe(s_language);
    // Captures no pointer and looks up the current instance, so a language change after this menu
    // is gone does no harm.
    s_language = LanguageSelect::evOnSelectLanguage.Subscribe([](int) {
        if (MenuMgr::Instance) MenuMgr::Instance->RefreshTexts();
    });
}

void MenuMgr::StartMenu() {
    SetActive(m_Title, false);
    SetActive(m_MenuPanel, true);
    if (ServerMgr* server = ServerMgr::Instance) {
        server->GetMyRanking(0, 0, [](int r) { ApplyRank(0, r); });
        server->GetMyRanking(1, 0, [](int r) { ApplyRank(1, r); });
    }
    TopMyInfo::refresh();
    TopMenu::refreshChip();
    // iMenu still holds the last top choice: missions and practice reopen through OnTopMenu
    // without the card animation, while online goes straight to the rooms.
    switch (global::gameMode.iMenu) {
        case MenuMode::Mission:
            OnTopMenu(1, true);
            break;
        case MenuMode::Multi:
            // Back from an online match: the rooms of the same rule choice, with fresh chips.
            m_iIndexOrder = 2;
            ShowBackBtn(true);
            SetActive(m_menu[MenuSelect::Main], false);
            if (m_mainMenu) m_mainMenu->HideNow();
            ShowRoomPanel(0.2f);
            if (ServerMgr* server = ServerMgr::Instance)
                server->RefreshChip([](int r) {
                    if (r == 1) TopMenu::refreshChip();
                });
            break;
        case MenuMode::Practice:
            OnTopMenu(2, true);
            break;
        default:
            // The cards fly in when the main menu starts (MainMenuAction).
            m_iIndexOrder = 0;
            break;
    }
    SetActive(m_setting, false);
}

// Opens the panel behind card i: 0 online rules, 1 missions, 2 practice. bFast skips the card
// motion for a return from a match.
void MenuMgr::OnTopMenu(int i, bool bFast) {
    if (i < 0 || i > 2 || m_bLoading) return;
    ShowBackBtn(true);
    SetActive(m_menu[MenuSelect::Main], true);
    if (m_mainMenu) m_mainMenu->Hide(i, bFast);
    m_iIndexOrder = 1;
    if (i == 2) {
        SetActive(m_menu[MenuSelect::Practice], true);
        if (m_practiceAction) m_practiceAction->Show(0.5f, bFast);
    } else if (i == 1) {
        SetActive(m_menu[MenuSelect::Mission], true);
        if (m_mission) m_mission->Show(bFast ? 0 : 0.3f);
    } else {
        SetActive(m_menu[MenuSelect::Multi], true);
        if (m_modeAction) m_modeAction->Show(0.5f);
    }
    // ClickBack reads this to know which panel to slide out and which card order to use.
    global::gameMode.iMenu = i;
}

void MenuMgr::ClickSubMenu(int i) {
    if (i < 0 || i > 3 || m_bLoading) return;
    // Kept as the row for the room table and the user count request.
    global::iMultiIndex = i;
    m_iIndexOrder = 2;
    // The index packs two choices: 0 and 1 are three-ball, 2 and 3 four-ball, and odd values are
    // NormalMode. So 3 gives four-ball in NormalMode and 2 gives four-ball in FightMode.
    global::gameMode.iMode = i > 1 ? GameMode::FourBall : GameMode::ThreeBall;
    global::gameMode.iType = (i == 1 || i == 3) ? GameType::NormalMode : GameType::FightMode;
    if (m_modeAction) m_modeAction->Hide();
    ShowRoomPanel(0.2f);
}

void MenuMgr::ShowRoomPanel(float delay) {
    // Activated and refreshed before the slide, so the cards arrive with current texts; the user
    // counts follow when the server answers.
    SetActive(m_menu[MenuSelect::Level], true);
    for (RoomInfo* room : m_rooms)
        if (room) room->Refresh();
    if (m_levelAction) m_levelAction->Show(delay);
    RefreshRoomCounts();
}

void MenuMgr::RefreshRoomCounts() {
    ServerMgr* server = ServerMgr::Instance;
    if (!server) return;
    // The answer may come after the menu has been destroyed, so both instances are looked up again
    // instead of captured. The loop stops at the shorter of the two lists.
    server->CheckConnectUser(global::iMultiIndex, [](int r) {
        MenuMgr* menu = MenuMgr::Instance;
        if (r != 1 || !menu || !ServerMgr::Instance) return;
        for (size_t k = 0; k < menu->m_rooms.size() && k < ServerMgr::Instance->m_roomCount.size(); ++k)
            if (menu->m_rooms[k]) menu->m_rooms[k]->SetUserCount(ServerMgr::Instance->m_roomCount[k]);
    });
}

void MenuMgr::ClickSubMenuSelect(int r) {
    if (r < 0 || r > 4 || m_bLoading) return;
    global::iMultiRoomIndex = r;
    global::gameMode.iRoom = r;
    const RoomData& room =
        global::roomdata[static_cast<size_t>(std::clamp(global::iMultiIndex, 0, 3))][static_cast<size_t>(r)];
    // A missing MyInfo counts as level 0 with no chips. Level is tested first, so a player short
    // of both sees the level notice; meeting a limit exactly is enough.
    const int level = MyInfo::current ? MyInfo::current->GetLevel() : 0;
    const int64_t chips = MyInfo::current ? MyInfo::current->GetChip() : 0;
    if (level < room.iLevel) {
        Notice_logout::Ask(global::GetValue("NOT_ENOUGH_LEVEL"), Notice_logout::kNotice);
        return;
    }
    if (chips < room.iChip) {
        Notice_logout::Ask(global::GetValue("NOT_ENOUGH_CHIP"), Notice_logout::kNotice);
        return;
    }
    GoGame();
}

void MenuMgr::ClickSubMenu2(int i) {
    if (i < 0 || i > 3 || m_bLoading) return;
    global::gameMode.iMode = i > 1 ? GameMode::FourBall : GameMode::ThreeBall;
    global::gameMode.iType = (i == 1 || i == 3) ? GameType::DoubleMode : GameType::SingleMode;
    // Reset here because ClickPracticeBot may have left a level from 1 to 5 behind.
    global::gameMode.iBotLevel = 0;
    GoGame();
}

void MenuMgr::ClickPracticeBot(bool fourBall) {
    if (m_bLoading) return;
    global::gameMode.iMode = fourBall ? GameMode::FourBall : GameMode::ThreeBall;
    global::gameMode.iType = GameType::DoubleMode;
    // Clamped to 1..5, so a bot match never carries the 0 that ClickSubMenu2 uses.
    global::gameMode.iBotLevel = std::clamp(m_iBotLevel, 1, 5);
    GoGame();
}

void MenuMgr::ClickMissionSelect(int s) {
    if (m_bLoading) return;
    global::gameMode.iStage = s;
    global::gameMode.iMode = GameMode::ThreeBall;
    global::gameMode.iType = GameType::Mission;
    GoGame();
}

void MenuMgr::GoGame() {
    if (m_bLoading) return;
    // Set before the routine starts, so a second click in the same frame cannot begin another
    // load.
    m_bLoading = true;
    s_goGameStarted = std::chrono::steady_clock::now();
    if (PopRollMgr::Instance) PopRollMgr::Instance->CheckShow();
    if (m_LoadingMgr) {
        m_LoadingMgr->gameObject().SetActive(true);
        m_LoadingMgr->LoadingStart();
    }
    global::SetSkillName();
    StartRoutine(LoadGame());
}

engine::Routine MenuMgr::LoadGame() {
    co_await engine::WaitSeconds(0.3f);
    auto op = engine::SceneManager::LoadSceneAsync("Game", engine::LoadSceneMode::Additive);
    // Activation is held back until the completed handler is in place and the onGoGame listeners
    // have run. The loop below releases it once progress reaches 0.9.
    op->allowSceneActivation = false;
    // Once the table is built the menu goes; this routine ends with it.
    op->completed = [] {
        // The Game scene becomes the active one before the menu scene starts to unload.
        if (engine::Scene* game = engine::SceneManager::GetSceneByName("Game"))
            engine::SceneManager::SetActiveScene(game);
        engine::SceneManager::UnloadSceneAsync("Menu");
    };
    onGoGame.Invoke();
    while (!op->isDone) {
        if (op->progress >= 0.9f) op->allowSceneActivation = true;
        co_await engine::NextFrame();
    }
}

void MenuMgr::HidePanels() {
    // Relies on the MenuSelect values from Multi to Mission being consecutive; a panel added
    // outside that range would stay open.
    for (int k = MenuSelect::Multi; k <= MenuSelect::Mission; ++k)
        SetActive(m_menu[static_cast<size_t>(k)], false);
}

// Closes the first open side page and returns true, which tells the callers that the back action
// has been used up.
bool MenuMgr::CloseSideSection() {
    for (GameObject* page : m_menuSub)
        if (page && page->activeSelf()) {
            page->SetActive(false);
            CheckBack();
            TopMenu::closeTopMenu();
            return true;
        }
    return false;
}

// One step back per call: an open side page goes first, then the current depth. At depth 0 with no
// side page open no panel changes.
void MenuMgr::ClickBack() {
    if (m_bLoading) return;
    if (CloseSideSection()) return;
    if (PopRollMgr::Instance) PopRollMgr::Instance->CheckShow();
    if (m_iIndexOrder == 1) {
        HidePanels();
        SetActive(m_menu[MenuSelect::Main], true);
        const int menu = global::gameMode.iMenu;
        if (menu == MenuMode::Multi) {
            // HidePanels has just switched this off, so it is turned on again to let its slide-out
            // be seen; the mission panel below is handled the same way.
            SetActive(m_menu[MenuSelect::Multi], true);
            if (m_modeAction) m_modeAction->Hide();
        } else if (menu == MenuMode::Mission) {
            SetActive(m_menu[MenuSelect::Mission], true);
            if (m_mission) m_mission->Hide();
        }
        // Show expects the top choice plus one, since 0 is its first entrance: back from practice
        // (2) calls Show(3).
        if (m_mainMenu) m_mainMenu->Show(std::clamp(menu, 0, 2) + 1);
        ShowBackBtn(false);
        m_iIndexOrder = 0;
    } else if (m_iIndexOrder == 2) {
        m_iIndexOrder = 1;
        // Both panels have to be active here, as the rooms slide out while the rule halves come
        // in. The room panel switches itself off when its slide completes.
        SetActive(m_menu[MenuSelect::Level], true);
        SetActive(m_menu[MenuSelect::Multi], true);
        if (m_levelAction) m_levelAction->Hide();
        if (m_modeAction) m_modeAction->Show(0.2f);
    }
}

// Hides the back button at depth 0 and reports whether there is still a level to go back to.
bool MenuMgr::CheckBack() {
    if (m_iIndexOrder == 0) ShowBackBtn(false);
    return m_iIndexOrder > 0;
}

void MenuMgr::ShowBackBtn(bool bShow) {
    if (m_btnBack) m_btnBack->gameObject().SetActive(bShow);
}

void MenuMgr::ClickExit(int) {
    if (engine::Application* app = engine::Application::Current()) app->Quit();
}

void MenuMgr::LateUpdate() {
    // The back key is ignored while a match loads. Otherwise it closes a shown notice first, then
    // steps back through ClickBack, then closes a side page, and asks about quitting only when
    // none of these applied.
    if (!engine::Input::GetBackKeyUp() || m_bLoading) return;
    if (!m_MenuPanel || !m_MenuPanel->activeInHierarchy()) return;  // the title screen has the key
    if (Notice_logout::CloseShown()) return;
    if (m_iIndexOrder > 0) {
        ClickBack();
        return;
    }
    if (CloseSideSection()) return;
    Notice_logout::Ask(global::GetValue("EXIT"), Notice_logout::kQuit);
}

// Texts built earlier keep the old language until rebuilt, so the room cards, mission list, player
// info and rank are refreshed here.
void MenuMgr::RefreshTexts() {
    for (RoomInfo* room : m_rooms)
        if (room) room->Refresh();
    if (m_mission && m_mission->m_scroll) m_mission->m_scroll->RefreshItems();
    TopMyInfo::refresh();
    TopMenu::refreshRank();
}
