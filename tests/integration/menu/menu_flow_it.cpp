// The Menu scene as a player meets it, headless, against the embedded back end: a fresh device signs
// up as a guest and reaches the menu, a stored account goes straight there, rooms refuse players
// without the chips or the level, locked stages say so, back walks out one level at a time, and a
// practice button plays a table and comes back to the practice panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/core/test_support.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/global.h"
#include "game/localization/localization_manager.h"
#include "game/localization/notice_logout.h"
#include "game/match/game_manager.h"
#include "game/match/mission_info.h"
#include "game/match/rules.h"
#include "game/online/launcher_dangu.h"
#include "game/online/multi_match_flow.h"
#include "game/online/multi_popup.h"
#include "game/player/my_info.h"
#include "game/scenes/match_hud.h"
#include "game/scenes/menu_scene.h"
#include "game/screens/loading_mgr.h"
#include "game/screens/menu_actions.h"
#include "game/screens/menu_mgr.h"
#include "game/screens/mission_list.h"
#include "game/screens/room_info.h"
#include "game/server/global_notice.h"
#include "game/server/login_mgr.h"
#include "game/server/rank_info.h"
#include "game/server/server_mgr.h"
#include "game/uimotion/pop_roll_mgr.h"
#include "menu_world.h"

using engine::GameObject;
using engine::SceneManager;

namespace {

// Drives the Menu scene through the same calls a player's presses end in. A test opens the menu
// with OpenMenu, presses buttons by their path under the menu panel, lets frames run until the
// panels rest, then reads the singletons and globals that the press changed. The back end starts
// once for the whole suite, not once per test. The helpers that look into MenuMgr::Instance need
// the Menu scene loaded; MenuShowing alone may be asked at other times.
class MenuFlow : public MenuWorld {
protected:
    MenuFlow() : MenuWorld("menu") {}

    static void SetUpTestSuite() { StartBackend("menu"); }
    static void TearDownTestSuite() { StopBackend("menu"); }

    // Two of the tests leave the menu for a table, so the match scene is registered on top of what
    // the base class sets up.
    void SetUp() override {
        MenuWorld::SetUp();
        RegisterRefereeMatchScene();
    }
    void Settle(float seconds = 1.0f) { MenuWorld::Settle(seconds); }
    // Polled while scenes are being swapped, when the instance can be null, so the pointers are
    // tested before the panel's own flag.
    static bool MenuShowing() {
        return MenuMgr::Instance && MenuMgr::Instance->m_MenuPanel &&
               MenuMgr::Instance->m_MenuPanel->activeSelf();
    }
    // Loads the Menu scene and waits for the main menu; the number of sign-ups the title made.
    void OpenMenu() {
        SceneManager::LoadScene("Menu");
        app.RunFrames(1);
        // A failed ASSERT returns only from this helper, not from the test. Callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE so that the test stops too.
        ASSERT_NE(LoginMgr::Instance, nullptr);
        std::string failed;
        LoginMgr::Instance->evOnLoginFailed.Subscribe([&failed](const std::string& why) { failed = why; });
        // A failed log-in ends the wait as well, so the test reports the server's reason at once
        // instead of running into the time limit.
        ASSERT_TRUE(Until([&] { return MenuShowing() || !failed.empty(); })) << "the menu never showed";
        ASSERT_TRUE(failed.empty()) << failed;
        Settle();
    }
    static engine::Button* ButtonAt(const std::string& path) {
        // The path is relative to the menu panel, with a slash between levels. Null comes back
        // both for a path that leads nowhere and for an object without a Button.
        engine::Transform* t = MenuMgr::Instance->m_MenuPanel->transform().Find(path);
        return t ? t->gameObject().GetComponent<engine::Button>() : nullptr;
    }
    void Press(const std::string& path, float settle = 1.0f) {
        engine::Button* b = ButtonAt(path);
        ASSERT_NE(b, nullptr) << path;
        // The press below is a direct call and not a pointer event, so a hidden button has to be
        // ruled out here. activeInHierarchy also covers a button whose parent panel is switched
        // off.
        ASSERT_TRUE(b->gameObject().activeInHierarchy()) << path << " is not on screen";
        b->Press();
        Settle(settle);
    }
    void BackKey() {
        engine::InputEvent down, up;
        down.kind = engine::InputEvent::Kind::KeyDown;
        down.key = engine::KeyCode::Escape;
        up.kind = engine::InputEvent::Kind::KeyUp;
        up.key = engine::KeyCode::Escape;
        engine::Input::Push(down);
        // The frame between the two events lets the menu see the key held down before its release
        // arrives.
        app.RunFrames(1);
        engine::Input::Push(up);
        Settle(0.6f);
    }
    // Takes a MenuSelect value as index into m_menu. An empty slot counts as not shown, and only
    // the panel's own flag is read, not its parents'.
    static bool Shown(int panel) {
        GameObject* g = MenuMgr::Instance->m_menu[static_cast<size_t>(panel)];
        return g && g->activeSelf();
    }
    // The refusals of a room and the question about quitting use this one object, so callers tell
    // them apart by m_iType and the text. Null means that no such object was found.
    static Notice_logout* Confirm() {
        GameObject* g = GameObject::Find("Notice_logout");
        return g ? g->GetComponent<Notice_logout>() : nullptr;
    }
};

TEST_F(MenuFlow, AStoredAccountGoesStraightToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    const int32_t idx = ServerMgr::Instance->m_login.idx;
    EXPECT_GT(idx, 0);
    EXPECT_EQ(ServerMgr::Instance->m_login.iStat, LoginStat::Guest);
    const std::string name = MyInfo::current->Info.name;
    EXPECT_FALSE(name.empty()) << "the guest got a nickname";
    EXPECT_TRUE(MenuMgr::Instance->m_Title && !MenuMgr::Instance->m_Title->activeSelf());
    EXPECT_TRUE(GlobalNotice::Show) << "the run's notice line is up for the server's failures";

    // The next start, without the automatic guest: the stored log-in opens the same account.
    FreshRun();
    LoginMgr::s_bAutoGuest = false;
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    // The same idx shows that the stored account was opened again; a second sign-up would have
    // brought a new one.
    EXPECT_EQ(ServerMgr::Instance->m_login.idx, idx);
    EXPECT_TRUE(ServerMgr::Instance->m_login.bLogin);
    EXPECT_EQ(MyInfo::current->Info.name, name);
    EXPECT_EQ(MenuMgr::Instance->m_iIndexOrder, 0);
    EXPECT_TRUE(Shown(MenuSelect::Main));
}

// In the window's own size the three main cards and their shadows keep clear of the screen's edges.
TEST_F(MenuFlow, TheMainCardsKeepClearOfTheScreensEdges) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    ASSERT_NE(MenuMgr::Instance->m_mainMenu, nullptr);
    // The layout has to be current before corners are read, or the positions could be those from
    // before the last change.
    engine::Canvas::ForceUpdateCanvases();
    constexpr float kMargin = 16;  // pixels
    for (GameObject* card : MenuMgr::Instance->m_mainMenu->m_Menu) {
        ASSERT_NE(card, nullptr);
        for (const char* part : {"Card", "Card shadow"}) {
            SCOPED_TRACE(card->name + "/" + part);
            engine::Transform* t = card->transform().Find(part);
            ASSERT_NE(t, nullptr);
            auto k = t->gameObject().GetComponent<engine::RectTransform>()->GetWorldCorners();
            // Corner 0 gives the left edge and corner 2 the right one. On a screen 1600 wide, a
            // part has to lie between x = 16 and x = 1584; its height on the screen is not
            // checked.
            EXPECT_GE(k[0].x, kMargin);
            EXPECT_LE(k[2].x, 1600 - kMargin);
        }
    }
}

TEST_F(MenuFlow, RoomCardsShowTheirPlayersAndRefuseTooFewChipsOrTooLowALevel) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    // Three players wait in the third room of the three-ball normal game.
    ServerMgr::Instance->CheckUser(1, 2, 3);
    Settle(0.2f);
    Press("Main/Online/Card");
    Press("Multi/ThreeBall/Normal");
    ASSERT_TRUE(Shown(MenuSelect::Level));
    EXPECT_EQ(global::iMultiIndex, 1);
    EXPECT_EQ(global::gameMode.iMode, GameMode::ThreeBall);
    EXPECT_EQ(global::gameMode.iType, GameType::NormalMode);
    ASSERT_EQ(MenuMgr::Instance->m_rooms.size(), 5u);
    // Rooms count from 0, so the third room is index 2 and shows the 3 players, while index 0
    // stays at none.
    EXPECT_EQ(MenuMgr::Instance->m_rooms[2]->m_txt[3]->text, "3 playing");
    EXPECT_EQ(MenuMgr::Instance->m_rooms[0]->m_txt[3]->text, "0 playing");
    EXPECT_EQ(MenuMgr::Instance->m_rooms[0]->m_txt[1]->text, "") << "the first room has no level line";
    EXPECT_NE(MenuMgr::Instance->m_rooms[1]->m_txt[1]->text.find("<color=red>"), std::string::npos)
        << "a level the player lacks is shown in red";

    // The values sit next to the limits. Room 1 wants level 5 and 3000 chips: level 4 is one
    // short, and 2999 chips at level 5 are one short. The case with level 4 and no chips fixes the
    // order of the checks, level before chips.
    struct Case {
        int level;
        int64_t chips;
        int room;
        const char* key;
    } cases[] = {
        {0, 500, 0, "NOT_ENOUGH_CHIP"},      // level 0 room, stake 1000
        {1, 999999, 1, "NOT_ENOUGH_LEVEL"},  // level 5 room: the chips do not help
        {4, 0, 1, "NOT_ENOUGH_LEVEL"},       // both short: the level is named
        {5, 2999, 1, "NOT_ENOUGH_CHIP"},     // the level is enough, the stake of 3000 is not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << ", chips " << c.chips << ", room " << c.room);
        // Both values are written in each round, so no case depends on what the one before it left
        // behind.
        MyInfo::current->Info.iLevel = c.level;
        MyInfo::current->Info.iChip = c.chips;
        Press("Level/Slide/Viewport/Content/Room" + std::to_string(c.room), 0.2f);
        Notice_logout* notice = Confirm();
        ASSERT_NE(notice, nullptr);
        ASSERT_TRUE(notice->Visible());
        EXPECT_EQ(notice->m_txt->text, global::GetValue(c.key));
        EXPECT_EQ(notice->m_iType, Notice_logout::kNotice);
        EXPECT_TRUE(notice->m_btn[Notice_logout::kOk]->gameObject().activeSelf());
        EXPECT_FALSE(notice->m_btn[Notice_logout::kYes]->gameObject().activeSelf());
        EXPECT_FALSE(MenuMgr::Instance->Loading());
        // The room index is stored even when the player is refused, so it does not tell whether a
        // table is on its way; Loading() does.
        EXPECT_EQ(global::iMultiRoomIndex, c.room);
        // Closed before the next round, so that a notice visible then can only come from that
        // round's press.
        notice->m_btn[Notice_logout::kOk]->Press();
        app.RunFrames(2);
        EXPECT_FALSE(notice->Visible());
    }

    // Enough of both: the table loads for the online room with its waiting panel; the panel's exit
    // brings the player back to the same rooms.
    MyInfo::current->Info.iLevel = 20;
    MyInfo::current->Info.iChip = 100000;
    // The short settle leaves the loading state still up for the next check; the default second
    // could let the scene change first.
    Press("Level/Slide/Viewport/Content/Room2", 0.1f);
    EXPECT_TRUE(MenuMgr::Instance->Loading());
    EXPECT_EQ(global::iMultiRoomIndex, 2);
    EXPECT_EQ(global::gameMode.iRoom, 2);
    // Waits for both halves of the change: the table's manager is there and the Menu scene is
    // gone.
    ASSERT_TRUE(Until([] { return GameManager::Instance && !SceneManager::GetSceneByName("Menu"); }));
    EXPECT_EQ(global::gameMode.iMenu, MenuMode::Multi);
    ASSERT_NE(LauncherDangu::Instance, nullptr);
    ASSERT_NE(MultiPopup::Instance, nullptr);
    EXPECT_TRUE(GameManager::Instance->m_multiPanel->activeSelf());
    ASSERT_NE(MultiMatchFlow::Instance, nullptr);
    MultiMatchFlow::Instance->OnClickMultiOK();
    ASSERT_TRUE(Until([] { return MenuShowing(); }, 600)) << "back to the menu from the waiting panel";
    Settle();
    // The depth counts panels from the main menu: 0 main, 1 the choice of game, 2 the rooms. The
    // player returns at depth 2 with only the room panel showing.
    EXPECT_EQ(MenuMgr::Instance->m_iIndexOrder, 2);
    EXPECT_TRUE(Shown(MenuSelect::Level));
    EXPECT_FALSE(Shown(MenuSelect::Multi));
}

TEST_F(MenuFlow, LockedStagesSayWhyAndDoNotStart) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    Press("Main/Mission/Card");
    ASSERT_TRUE(Shown(MenuSelect::Mission));
    MissionScorll* list = MenuMgr::Instance->m_mission->m_scroll;
    ASSERT_NE(list->m_listItem[0], nullptr);
    ASSERT_NE(list->m_listItem[1], nullptr);
    EXPECT_EQ(list->m_listItem[0]->m_iStat, MStat::Active);
    EXPECT_EQ(list->m_listItem[1]->m_iStat, MStat::Lock);
    EXPECT_EQ(list->m_listItem[0]->m_txtReward->text, "1,000");

    // Stage 2 is open on the server's side too, but its layout is missing: a data folder with stage 1 only.
    const std::filesystem::path root = engine::Resources::Root();
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path stage1only =
        std::filesystem::temp_directory_path() / ("menu_flow_stages_" + std::to_string(getpid()));
    std::filesystem::create_directories(stage1only / "data");
    const auto shipped = engine::Resources::FindFile("data/mission_stage_1");
    ASSERT_TRUE(shipped);
    std::filesystem::copy_file(*shipped, stage1only / "data" / "mission_stage_1",
                               std::filesystem::copy_options::overwrite_existing);
    // Stages count from 0 here and from 1 on screen, so stage 1 is announced as "2" and index 139
    // is the 140th stage.
    struct Case {
        int stage;
        bool openOnServer;
        std::string notice;
    } cases[] = {{1, false, global::GetValue("BEFORE_COMPLTED")},
                 {1, true, referee::Format(global::GetValue("MISSION_STAGE_BROKEN"), {"2"})},
                 {139, false, global::GetValue("BEFORE_COMPLTED")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage + 1);
        // A progress of 0 leaves the tested stage locked, while a progress equal to its index
        // opens it. The 3 is the energy that must still be there after the refused press.
        MissionInfo::current->SetupMission(c.openOnServer ? c.stage : 0, 3);
        global::iMissionPlay = 0;
        MissionItem* shown = list->m_listItem[static_cast<size_t>(c.stage)];
        if (!shown) {
            // Far stages have no list item until the list is scrolled to them. Each stage takes
            // 550 units, so stage 139 needs an offset of -76450 before OnScroll fills its slot.
            MenuMgr::Instance->m_mission->m_objBall->anchoredPosition = {-550.0f * c.stage, 0};
            list->OnScroll();
            app.RunFrames(2);
            shown = list->m_listItem[static_cast<size_t>(c.stage)];
        }
        ASSERT_NE(shown, nullptr);
        shown->Refresh();
        EXPECT_EQ(shown->m_iStat, c.openOnServer ? MStat::Active : MStat::Lock)
            << "the progress is drawn as it is, layout or not";
        // The reduced folder is in place only around the press and its settling; the shipped one
        // returns before the results are checked.
        engine::Resources::SetRoot(stage1only);
        shown->m_btn->Press();
        Settle(0.6f);
        engine::Resources::SetRoot(root);
        ASSERT_TRUE(PopRollMgr::Instance && PopRollMgr::Instance->IsShowing());
        EXPECT_EQ(PopRollMgr::Instance->m_txt->text, c.notice);
        EXPECT_FALSE(MenuMgr::Instance->Loading());
        // A refused start must not cost energy, whichever notice was shown.
        EXPECT_EQ(MissionInfo::current->GetEnergy(c.stage), 3);
        PopRollMgr::Instance->Hide();
        Settle(0.6f);
    }
    std::filesystem::remove_all(stage1only);
}

TEST_F(MenuFlow, BackWalksOutOneLevelAtATimeAndTheBackKeyAsksBeforeQuitting) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    MenuMgr* menu = MenuMgr::Instance;
    EXPECT_FALSE(menu->m_btnBack->gameObject().activeSelf());
    Press("Main/Online/Card");
    EXPECT_EQ(menu->m_iIndexOrder, 1);
    EXPECT_TRUE(menu->m_btnBack->gameObject().activeSelf());
    Press("Multi/FourBall/Fight");
    EXPECT_EQ(menu->m_iIndexOrder, 2);
    EXPECT_EQ(global::gameMode.iMode, GameMode::FourBall);
    EXPECT_EQ(global::gameMode.iType, GameType::FightMode);

    // A side page opened on top closes first and keeps the depth.
    Press("TopBar/BtnSHOP");
    EXPECT_TRUE(menu->m_shop->activeSelf());
    Press("Back");
    EXPECT_FALSE(menu->m_shop->activeSelf());
    EXPECT_EQ(menu->m_iIndexOrder, 2);

    Press("Back");
    EXPECT_EQ(menu->m_iIndexOrder, 1);
    EXPECT_TRUE(Shown(MenuSelect::Multi));
    // The panel is switched off only after its slide, which the second that Press waits gives time
    // for.
    EXPECT_FALSE(Shown(MenuSelect::Level)) << "the room panel slid out and hid";
    BackKey();
    EXPECT_EQ(menu->m_iIndexOrder, 0);
    EXPECT_FALSE(menu->m_btnBack->gameObject().activeSelf());
    EXPECT_FALSE(Shown(MenuSelect::Multi));

    // At the main menu the key asks whether to quit; pressed again it only closes the question.
    BackKey();
    ASSERT_TRUE(Confirm()->Visible());
    EXPECT_EQ(Confirm()->m_txt->text, global::GetValue("EXIT"));
    EXPECT_EQ(Confirm()->m_iType, Notice_logout::kQuit);
    BackKey();
    EXPECT_FALSE(Confirm()->Visible());
    // Neither press of the key may end the program; the first only asks and the second only
    // withdraws the question.
    EXPECT_FALSE(app.quitRequested());
    EXPECT_EQ(menu->m_iIndexOrder, 0);

    // Buttons 1 and 4 of the top bar toggle the same page.
    Press("TopBar/BtnPROFILE");
    EXPECT_TRUE(menu->m_profile->activeSelf());
    Press("TopBar/MyInfo/Me");
    EXPECT_FALSE(menu->m_profile->activeSelf());
}

TEST_F(MenuFlow, ASwitchOfLanguageRedoesTheRoomCardsAndTheCaptions) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    Press("Main/Online/Card");
    Press("Multi/ThreeBall/Fight");
    // The pointer is kept across the switch of language, so the checks below show that the same
    // card is rewritten in place.
    RoomInfo* room = MenuMgr::Instance->m_rooms[1];
    const std::string english = room->m_txt[0]->text;
    EXPECT_EQ(english, "Amateur");
    Press("TopBar/BtnSETTINGS");
    ASSERT_TRUE(MenuMgr::Instance->m_setting->activeSelf());
    Press("PageSETTINGS/LanguageSelect/Ko");
    EXPECT_EQ(LocalizationManager::Instance->LoadedLanguage(), LocalizationManager::kKorean);
    EXPECT_EQ(room->m_txt[0]->text, LocalizationManager::GetValue("ROOM_2"));
    // Guards the check above, which would also pass if the table still gave the English text.
    EXPECT_NE(room->m_txt[0]->text, english);
    // The level belongs to the chosen game type too: this room asks for 10 in the fight game,
    // against 5 in the normal one.
    EXPECT_EQ(room->m_txt[1]->text, referee::Format(LocalizationManager::GetValue("ROOM_LEVEL2"), {"10"}));
    auto* shop = MenuMgr::Instance->m_MenuPanel->transform().Find("TopBar/BtnSHOP/Caption");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->gameObject().GetComponent<engine::Text>()->text, LocalizationManager::GetValue("SHOP"));
}

TEST_F(MenuFlow, APracticeButtonPlaysATableAndComesBackToThePracticePanel) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    const int64_t signedUp = ServerMgr::Instance->m_login.idx;
    Press("Main/Practice/Card");
    ASSERT_TRUE(Shown(MenuSelect::Practice));
    // Settles for only 0.05 seconds so that the loading panel and its tip can be read before the
    // scene changes.
    Press("Practice/FourBall/Double", 0.05f);
    EXPECT_EQ(global::gameMode.iMenu, MenuMode::Practice);
    EXPECT_EQ(global::gameMode.iMode, GameMode::FourBall);
    EXPECT_EQ(global::gameMode.iType, GameType::DoubleMode);
    ASSERT_NE(MenuMgr::Instance->m_LoadingMgr, nullptr);
    LoadingMgr* loading = MenuMgr::Instance->m_LoadingMgr;
    EXPECT_TRUE(loading->gameObject().activeSelf());
    // Tips are numbered from 1 up to and including kTips, and the number is part of the text's
    // key, as in TUTORIAL_1.
    EXPECT_GE(loading->m_iTip, 1);
    EXPECT_LE(loading->m_iTip, LoadingMgr::kTips);
    EXPECT_EQ(loading->m_txt->text, global::GetValue("TUTORIAL_" + std::to_string(loading->m_iTip)));

    ASSERT_TRUE(Until([] { return GameManager::Instance && !SceneManager::GetSceneByName("Menu"); }, 300));
    EXPECT_EQ(MenuMgr::Instance, nullptr) << "the menu left with its scene";
    // Four balls show that the mode chosen in the menu reached the table through the globals.
    EXPECT_EQ(GameManager::Instance->BallsInPlay(), 4);
    Settle(0.5f);

    // Leaving the table reopens the practice panel without a new log-in.
    GameManager::Instance->GoTitle();
    ASSERT_TRUE(Until([] { return MenuShowing(); }, 300));
    Settle();
    EXPECT_EQ(ServerMgr::Instance->m_login.idx, signedUp);
    EXPECT_EQ(MenuMgr::Instance->m_iIndexOrder, 1);
    EXPECT_TRUE(Shown(MenuSelect::Practice));
    EXPECT_TRUE(MenuMgr::Instance->m_btnBack->gameObject().activeSelf());
    // The panel is fetched anew because the earlier pointer belonged to the Menu scene that was
    // unloaded.
    EXPECT_FALSE(MenuMgr::Instance->m_LoadingMgr->gameObject().activeSelf());
}

}  // namespace
