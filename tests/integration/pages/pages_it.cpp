// The menu's side pages as a player meets them, headless, against the embedded back end with its real
// database: cues bought with exactly their price and equipped, skills refused for chips or level, the
// boards of a seeded season with the own row, and profile changes that reach the server.
#include <gtest/gtest.h>

#include "backend/gameserver/seed_demo.h"
#include "backend/storage/storage.h"
#include "engine/core/prefs.h"
#include "engine/core/test_support.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "game/core/global.h"
#include "game/localization/notice_logout.h"
#include "game/localization/popup_mgr.h"
#include "game/match/mission_info.h"
#include "game/physics/cue_data_info.h"
#include "game/player/my_info.h"
#include "game/scenes/menu_scene.h"
#include "game/screens/menu_mgr.h"
#include "game/screens/my_profile_mgr.h"
#include "game/screens/ranking_mgr.h"
#include "game/screens/shop_mgr.h"
#include "game/screens/top_my_info.h"
#include "game/server/login_mgr.h"
#include "game/server/rank_info.h"
#include "game/server/server_mgr.h"
#include "menu_world.h"

using engine::GameObject;
using engine::SceneManager;

namespace {

// Each test opens the menu with OpenMenu, which stores the logged-in account in m_idx, then drives
// buttons by their path. Results are checked twice: in the client's own state (MyInfo and the
// widgets) and in the account row read through s_db.
class Pages : public MenuWorld {
protected:
    Pages() : MenuWorld("pages") {}

    // Static because it is opened once for the whole suite. Nothing in this fixture clears rows
    // between tests, so the seeded players stay in the database.
    static inline std::unique_ptr<backend::Storage> s_db;

    static void SetUpTestSuite() {
        // The backend starts first, and the handle is then opened on server.db in that same server
        // directory.
        StartBackend("pages");
        // The test's own view of the server's database, to set up accounts and check what arrived.
        s_db = backend::OpenStorage("sqlite:" + (ServerDir("pages") / "server.db").string(), 2);
    }
    static void TearDownTestSuite() {
        // The handle is dropped before the backend stops, so this process holds no connection of
        // its own to the file during shutdown.
        s_db.reset();
        StopBackend("pages");
    }

    void SetUp() override {
        MenuWorld::SetUp();
        // The cue table is static and would carry changes from one test into the next.
        CueDataInfo::Reset();
    }
    void Settle(float seconds = 0.5f) { MenuWorld::Settle(seconds); }
    // An ASSERT leaves only the function it stands in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    void OpenMenu() {
        SceneManager::LoadScene("Menu");
        app.RunFrames(1);
        ASSERT_NE(LoginMgr::Instance, nullptr);
        // The conditions are checked in order, so the panel is not touched until the menu manager
        // exists.
        ASSERT_TRUE(Until([] {
            return MenuMgr::Instance && MenuMgr::Instance->m_MenuPanel &&
                   MenuMgr::Instance->m_MenuPanel->activeSelf();
        })) << "the menu never showed";
        Settle(1.0f);
        // The first guest's nickname notice, if any, out of the way.
        if (Notice_logout::CloseShown()) Confirm()->Hide();
        // Read only after the menu is up, when the login has supplied the account. Zero is the
        // field's starting value, so the next check catches a login that gave no account.
        m_idx = ServerMgr::Instance->m_login.idx;
        ASSERT_GT(m_idx, 0);
    }
    // Paths are relative to the menu panel, so this needs a finished OpenMenu.
    static engine::Transform* At(const std::string& path) {
        return MenuMgr::Instance->m_MenuPanel->transform().Find(path);
    }
    // Null stands both for a path that does not exist and for an object without a T.
    template <class T>
    static T* Get(const std::string& path) {
        engine::Transform* t = At(path);
        return t ? t->gameObject().GetComponent<T>() : nullptr;
    }
    // The button is called directly and not through touch input, so the activeInHierarchy check is
    // what keeps a test from pressing something the player could not see. The settle time
    // afterwards lets animations and server answers run.
    void Press(const std::string& path, float settle = 0.5f) {
        auto* b = Get<engine::Button>(path);
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->gameObject().activeInHierarchy()) << path << " is not on screen";
        b->Press();
        Settle(settle);
    }
    static Notice_logout* Confirm() {
        GameObject* g = GameObject::Find("Notice_logout");
        return g ? g->GetComponent<Notice_logout>() : nullptr;
    }
    // Gives the account chips on the server and lets the client learn the balance.
    void GiveChips(int64_t chips) {
        const auto a = s_db->GetAccount(m_idx);
        ASSERT_TRUE(a);
        // ApplyChips takes a difference, not a new balance: an account holding 30,000 that should
        // have 200,000 gets +170,000. The client knows nothing of this write until RefreshChip
        // asks the server.
        s_db->ApplyChips(m_idx, chips - a->chips, "test", true, 0);
        int got = 0;
        // Here 0 means that no answer has come yet; the wait ends on the first nonzero result.
        ServerMgr::Instance->RefreshChip([&got](int r) { got = r; });
        ASSERT_TRUE(Until([&] { return got != 0; }));
        ASSERT_EQ(MyInfo::current->GetChip(), chips);
    }
    static std::string Txt(engine::Text* t) { return t ? t->text : "<none>"; }

    int64_t m_idx = 0;
};

TEST_F(Pages, ACueBoughtWithExactlyItsPriceIsChargedOwnedAndEquipped) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    // The balance is set to the price itself, the edge case where a check for "more than" instead
    // of "at least" would refuse the purchase.
    const int price = CueDataInfo::cues[5].iPrice;
    ASSERT_NO_FATAL_FAILURE(GiveChips(price));
    Press("TopBar/BtnSHOP");
    ASSERT_NE(ShopMgr::Instance, nullptr);
    ASSERT_EQ(s_db->GetAccount(m_idx)->cueSelect, 0) << "opening re-sends the equipped cue";
    auto* basic = Get<ItemCue>("PageSHOP/Shop/Cues/Viewport/Content/Cue0");
    auto* five = Get<ItemCue>("PageSHOP/Shop/Cues/Viewport/Content/Cue5");
    ASSERT_TRUE(basic && five);
    // m_iStat is 0 for a cue not owned, 1 for owned but not equipped and 2 for equipped. The
    // purchase below takes cue 5 from 0 to 2 and the basic cue from 2 to 1.
    EXPECT_EQ(basic->m_iStat, 2);
    EXPECT_EQ(five->m_iStat, 0);
    EXPECT_EQ(Txt(five->m_txtPrice), "500,000");

    Press("PageSHOP/Shop/Cues/Viewport/Content/Cue5/Card");
    ASSERT_TRUE(PopupMgr::Instance && PopupMgr::Instance->Visible());
    EXPECT_EQ(PopupMgr::Instance->m_iType, PopupMgr::kBuyCue) << "exactly the price passes the local check";
    // A double press sends one purchase.
    Get<engine::Button>("PageSHOP/Shop/PopupMgr/Dim/Popup/Buy")->Press();
    // No frame has run since the press, so the flag must be set by the press itself and not by the
    // server's answer.
    EXPECT_TRUE(ShopMgr::Instance->Buying());
    // This second press lands while the first purchase is still pending; the longer settle then
    // lets the answer arrive.
    Press("PageSHOP/Shop/PopupMgr/Dim/Popup/Buy", 1.0f);

    EXPECT_EQ(PopupMgr::Instance->m_iType, PopupMgr::kResult);
    EXPECT_EQ(PopupMgr::Instance->m_iIndex, 0) << "the success dialog";
    EXPECT_FALSE(Notice_logout::CloseShown()) << "no second purchase was refused";
    EXPECT_EQ(MyInfo::current->GetChip(), 0);
    EXPECT_TRUE(MyInfo::current->Info.bPurchasedCue[5]);
    EXPECT_EQ(MyInfo::current->Info.iCurrentCue, 5);
    EXPECT_EQ(five->m_iStat, 2);
    EXPECT_EQ(basic->m_iStat, 1);
    EXPECT_TRUE(basic->m_btnEquip->gameObject().activeSelf()) << "the old cue offers its equip button again";
    const auto a = s_db->GetAccount(m_idx);
    EXPECT_EQ(a->chips, 0);
    // One bit per cue: bit 0 is the basic cue and bit 5 the new one, 1 + 32 = 33. The basic cue
    // stays owned.
    EXPECT_EQ(a->cueBits, 0b100001);
    EXPECT_EQ(a->cueSelect, 5);

    // Equipping the basic cue again reaches the server.
    PopupMgr::Instance->Close();
    Press("PageSHOP/Shop/Cues/Viewport/Content/Cue0/Equip");
    EXPECT_EQ(basic->m_iStat, 2);
    EXPECT_EQ(five->m_iStat, 1);
    EXPECT_EQ(MyInfo::current->Info.iCurrentCue, 0);
    EXPECT_EQ(s_db->GetAccount(m_idx)->cueSelect, 0);
}

TEST_F(Pages, SkillsAreRefusedForLevelAndChipsAndAServerRefusalChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    // Enough for skill 1 at 100,000 but too little for skill 2, so each refusal below has a single
    // cause.
    ASSERT_NO_FATAL_FAILURE(GiveChips(200000));
    Press("TopBar/BtnSHOP");
    Press("PageSHOP/Shop/Tab1/Button");
    const std::string skill = "PageSHOP/Shop/Skills/Skill";
    auto* power = Get<Item_skill>(skill + "1");  // level 10, 100,000 chips
    auto* damage = Get<Item_skill>(skill + "2");
    ASSERT_TRUE(power && damage);
    EXPECT_TRUE(power->m_bLock);
    EXPECT_GT(power->m_txtLevel->color.r, 0.7f) << "a level the player lacks is red";
    EXPECT_TRUE(power->m_lock->activeSelf());

    // Locked: "NOT_ENOUGH_LEVEL" although the chips suffice; nothing is sent.
    Press(skill + "1/Card");
    EXPECT_EQ(PopupMgr::Instance->m_iType, PopupMgr::kLowLevel);
    EXPECT_EQ(ServerMgr::Instance->InFlight(), 0u);
    PopupMgr::Instance->Close();

    // Level reached on the device, chips short: the result dialog, twice for the same skill.
    MyInfo::current->Info.iLevel = 30;
    // The item takes its lock from the player's level when refreshed, so it must be refreshed
    // after the level was raised. The argument is the skill's index.
    damage->OnRefresh(2);
    // The second round shows that closing the dialog leaves the item ready to open it again.
    for (int k = 0; k < 2; ++k) {
        Press(skill + "2/Card");
        EXPECT_EQ(PopupMgr::Instance->m_iType, PopupMgr::kResult);
        EXPECT_EQ(damage->m_iIndex, 2);
        EXPECT_EQ(ServerMgr::Instance->InFlight(), 0u);
        PopupMgr::Instance->Close();
    }

    // Enough chips here but not the level on the server: refused there, nothing applied.
    power->OnRefresh(1);
    Press(skill + "1/Card");
    // Reaching the buy dialog proves that the local level and chip checks passed, so the refusal
    // that follows can only come from the server, where the level was never raised.
    ASSERT_EQ(PopupMgr::Instance->m_iType, PopupMgr::kBuySkill);
    Press("PageSHOP/Shop/PopupMgr/Dim/Popup/Buy", 1.0f);
    EXPECT_FALSE(MyInfo::current->Info.bPurchasedSkill[1]);
    EXPECT_FALSE(power->m_bPurchase);
    ASSERT_NE(Confirm(), nullptr);
    EXPECT_TRUE(Notice_logout::CloseShown());
    // Only bit 0 is set, the skill owned from the start; a purchase of skill 1 would have made it
    // 3.
    EXPECT_EQ(s_db->GetAccount(m_idx)->skillBits, 1);
    EXPECT_EQ(s_db->GetAccount(m_idx)->chips, 200000);

    // An owned skill does nothing when pressed.
    Confirm()->Hide();
    PopupMgr::Instance->Close();
    Press(skill + "0/Card");
    EXPECT_FALSE(PopupMgr::Instance->Visible());
}

TEST_F(Pages, BoardsOfASeededSeasonShowOnceRequestedWithTheUnrankedOwnRow) {
    backend::SeedOptions seed;
    seed.players = 80;
    seed.resultsPerPlayer = 4;
    // Seeding comes before the menu opens, so the results are in place when the client first asks
    // for a board.
    const auto report = backend::SeedDemo(*s_db, seed, static_cast<int64_t>(std::time(nullptr)));
    ASSERT_EQ(report.accounts, 80);
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    Press("TopBar/BtnRANKING", 1.0f);
    ASSERT_NE(RankingMgr::Instance, nullptr);
    // The expected order is taken from the database, so the test does not depend on which names
    // the seed produces.
    const auto top = s_db->Leaderboard(0, backend::BoardPeriod{}, 3);
    ASSERT_EQ(top.size(), 3u);
    auto* list = RankingMgr::Instance->m_rankScroll;
    ASSERT_NE(list, nullptr);
    // Rows are filled after the server's answer, and the first may not exist yet, hence the null
    // check inside the wait. In a row, m_txt[0] is the rank and m_txt[1] the nickname.
    ASSERT_TRUE(
        Until([&] { return list->m_listItem[0] && list->m_listItem[0]->m_txt[1]->text == top[0].nickname; }));
    EXPECT_EQ(Txt(list->m_listItem[0]->m_txt[0]), "1");
    EXPECT_EQ(Txt(list->m_listItem[1]->m_txt[1]), top[1].nickname);
    EXPECT_LE(list->LiveRows(), list->m_iCount) << "only the visible rows exist";
    EXPECT_EQ(Txt(RankingMgr::Instance->m_myRankItem->m_txt[0]), "-") << "a player without games is unranked";
    EXPECT_FALSE(RankInfo::day[0].empty()) << "the period labels came";

    // Four-ball, then back: the three-ball board is not asked again.
    Press("PageRANKING/Ranking/Tab01/Button", 1.0f);
    EXPECT_EQ(RankingMgr::Instance->m_iIndexTabTop, 1);
    // Pressed without the Press helper, whose settle time could let a request finish unnoticed.
    // With no frame in between, a request sent by this press would still be in flight.
    Get<engine::Button>("PageRANKING/Ranking/Tab00/Button")->Press();
    EXPECT_EQ(ServerMgr::Instance->InFlight(), 0u) << "the board is shown again from the tables";
    Settle();
    EXPECT_EQ(Txt(list->m_listItem[0]->m_txt[1]), top[0].nickname);
    // The monthly tab asks for period 2.
    Press("PageRANKING/Ranking/Tab11/Button", 1.0f);
    EXPECT_EQ(RankingMgr::Instance->Period(), 2);
    // The first index is the upper tab and the second the period. Period 1 was never opened, so
    // its flag must still be false: boards load only on demand.
    EXPECT_TRUE(RankingMgr::Instance->m_bLoadData[0][2]);
    EXPECT_FALSE(RankingMgr::Instance->m_bLoadData[0][1]);
}

TEST_F(Pages, PictureAndNicknameChangesReachTheServerAndTheTopBar) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu());
    Press("TopBar/BtnPROFILE");
    auto* mgr = MyProfileMgr::Instance;
    ASSERT_NE(mgr, nullptr);
    Press("PagePROFILE/Profile/Card/EditPicture", 1.0f);
    EXPECT_TRUE(mgr->ChooserOpen());
    Press("PagePROFILE/Profile/Card/Clip/Chooser/Pic3/Button", 0.5f);
    EXPECT_EQ(MyInfo::current->Info.iPic, 3);
    EXPECT_FALSE(mgr->ChooserOpen());
    auto* top = Get<engine::Image>("TopBar/MyInfo/Picture");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->sprite, "image/character/pic_3") << "the top bar follows at once";
    // The chosen picture is drawn with full red and the others with none; 1 and 5 are samples on
    // either side of 3.
    for (int i : {1, 3, 5}) {
        auto* choice = Get<SelectPicture>("PagePROFILE/Profile/Card/Clip/Chooser/Pic" + std::to_string(i));
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->m_img->color.r, i == 3 ? 1.0f : 0.0f) << i;
    }
    EXPECT_EQ(s_db->GetAccount(m_idx)->pic, 3);

    // Only spaces: nothing changes; a padded name is trimmed.
    const std::string before = MyInfo::current->Info.name;
    Press("PagePROFILE/Profile/Card/EditName");
    // The same popup object serves both edits, so the pointer stays in use until the final check
    // that it has closed.
    auto* editor = mgr->m_popupName;
    editor->m_inputName->SetText("   ");
    Press("PagePROFILE/Profile/PopupName/Panel/Change");
    EXPECT_EQ(MyInfo::current->Info.name, before);
    Press("PagePROFILE/Profile/Card/EditName");
    // Two leading spaces and one trailing space must go.
    editor->m_inputName->SetText("  RailRunner ");
    Press("PagePROFILE/Profile/PopupName/Panel/Change");
    // The trimmed name has to agree in the client's data, the profile page, the top bar and the
    // server's row.
    EXPECT_EQ(MyInfo::current->Info.name, "RailRunner");
    EXPECT_EQ(Txt(mgr->m_txtName), "RailRunner");
    EXPECT_EQ(Txt(Get<engine::Text>("TopBar/MyInfo/Name")), "RailRunner");
    EXPECT_EQ(s_db->GetAccount(m_idx)->nickname, "RailRunner");
    EXPECT_FALSE(editor->gameObject().activeSelf());
    EXPECT_EQ(Txt(mgr->m_txt4Ball[0]), "-") << "no four-ball rank";
    EXPECT_EQ(Txt(mgr->m_txt3Ball[3]), "0%");
}

}  // namespace
