// The mission list: which items exist for a scroll position, and what pressing a stage does with its
// tries, the advert counter and the house advert, and with a stage whose layout file is missing or
// damaged. The stages are files of a data folder of the test's own.
#include "game/screens/mission_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/ui/ui_test_support.h"
#include "game/ads/ads.h"
#include "game/ads/house_advert.h"
#include "game/core/global.h"
#include "game/match/mission_info.h"
#include "game/screens/menu_mgr.h"

using namespace engine;

namespace {

class MissionListTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_prefs =
            std::filesystem::temp_directory_path() / ("mission_list_test_" + std::to_string(::getpid()));
        Prefs::SetPath(m_prefs);
        Prefs::DeleteAll();
        global::Reset();
        MissionInfo::current = std::make_unique<MissionInfo>();
        m_root = Resources::Root();
        m_assets = m_prefs.string() + "_assets";
        std::filesystem::create_directories(m_assets / "data");
        Resources::SetRoot(m_assets);
        for (int n = 1; n <= 8; ++n)
            if (n != 6)
                WriteStage(n, R"({"iStage": 1, "ball1": {"x": -5, "y": 0.7572526, "z": 0},
                                         "ball2": {"x": 0, "z": 1}, "ball3": {"x": 5, "z": 0}})");
        GameObject::Create("Services")->AddComponent<Ads>();
        app.RunFrames(1);
    }
    void TearDown() override {
        UiTest::TearDown();
        Resources::SetRoot(m_root);
        MissionInfo::current.reset();
        std::filesystem::remove(m_prefs);
        std::filesystem::remove_all(m_assets);
    }
    void WriteStage(int n, const std::string& text) {
        std::ofstream(m_assets / "data" / ("mission_stage_" + std::to_string(n))) << text;
    }
    HouseAdvertPanel* Advert() const {
        auto* house = Ads::Instance ? dynamic_cast<HouseAdvert*>(Ads::Instance->Service()) : nullptr;
        return house ? house->Showing() : nullptr;
    }
    // A list of `stages` stages showing `count` items at once, scrolled to content x.
    MissionScorll* List(int stages, int count) {
        global::iMaxMission = stages;
        RectTransform* content = Element("Content", {}, {20000, 450});
        content->gameObject().SetActive(false);
        auto* list = content->gameObject().AddComponent<MissionScorll>();
        list->m_content = content;
        list->m_iCount = count;
        list->m_item = [](Transform* parent, int) {
            return GameObject::Create("Item", parent)->AddComponent<MissionItem>();
        };
        content->gameObject().SetActive(true);
        return list;
    }
    static std::vector<int> Live(const MissionScorll& list) {
        std::vector<int> live;
        for (size_t k = 0; k < list.m_listItem.size(); ++k)
            if (list.m_listItem[k]) live.push_back(static_cast<int>(k));
        return live;
    }
    // Presses a stage's button with a menu that has not started a match yet.
    bool Press(int stage) {
        if (MenuMgr::Instance) DestroyImmediate(&MenuMgr::Instance->gameObject());
        GameObject::Create("Menu")->AddComponent<MenuMgr>();
        GameObject* go = GameObject::Create("Item");
        auto* item = go->AddComponent<MissionItem>();
        item->m_iIndex = stage;
        item->OnClick();
        const bool started = MenuMgr::Instance->Loading();
        DestroyImmediate(go);
        return started;
    }

    std::filesystem::path m_prefs, m_root, m_assets;
};

TEST_F(MissionListTest, OnlyTheItemsInViewExist) {
    MissionScorll* list = List(140, 5);
    EXPECT_EQ(Live(*list), (std::vector<int>{0, 1})) << "made until one lies beyond the first view";
    struct Case {
        float x;
        int first;
    } cases[] = {{1100, 0}, {0, 0}, {-549, 0}, {-550, 1}, {-5500, 10}, {-550.0f * 138, 135}, {-1e6f, 135}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "content x " << c.x);
        EXPECT_EQ(list->FirstVisible(c.x), c.first);
        list->m_content->anchoredPosition.x = c.x;
        list->OnScroll();
        std::vector<int> want;
        for (int k = c.first; k < c.first + 5; ++k) want.push_back(k);
        EXPECT_EQ(Live(*list), want);
    }
    // Fewer stages than live items: all of them, from the first.
    EXPECT_EQ(List(3, 5)->FirstVisible(-5000), 0);
}

TEST_F(MissionListTest, AStageOutOfTriesShowsTheAdvertOnTheThirdRefill) {
    MissionInfo::current->SetupMission(4, 0);  // stage 4 open, no tries left
    // The first two refills are free and start the stage; the third asks for the advert instead.
    EXPECT_TRUE(Press(4));
    EXPECT_EQ(MissionInfo::current->GetEnergy(4), MissionInfo::kFullEnergy);
    EXPECT_EQ(global::gameMode.iStage, 4);
    EXPECT_EQ(global::gameMode.iType, GameType::Mission);
    MissionInfo::current->SetupMission(4, 0);
    EXPECT_TRUE(Press(4));
    MissionInfo::current->SetupMission(4, 0);
    EXPECT_FALSE(Press(4));
    ASSERT_NE(Advert(), nullptr) << "the advert shows instead";
    EXPECT_EQ(Ads::Instance->m_iType, 0);
    EXPECT_EQ(Ads::Instance->m_iReward, 4);
    EXPECT_EQ(MissionInfo::current->GetEnergy(4), 0) << "the advert's reward refills, not the press";
    EXPECT_EQ(global::iMissionPlay, 4);
    Advert()->OnClickClose();
    ASSERT_NE(Advert(), nullptr) << "no way out before the close button shows";
    app.RunSeconds(HouseAdvert::kLength + 0.2f);
    Advert()->OnClickClose();
    EXPECT_EQ(Advert(), nullptr);
    EXPECT_EQ(global::iAdCount, 0) << "every reward starts the counter again";

    // A completed stage replays with fresh tries, never an advert; a stage with tries just starts.
    MissionInfo::current->SetupMission(6, 2);
    EXPECT_TRUE(Press(2));
    EXPECT_EQ(global::iMissionPlay, 2);
    EXPECT_TRUE(Press(6));
    EXPECT_EQ(MissionInfo::current->GetEnergy(6), 2);
}

// The reward of a watched advert is exactly the stage it was asked for, started from the menu; closing
// it early gives nothing and keeps the counter, so the next press asks for an advert again.
TEST_F(MissionListTest, TheListAdvertRefillsAndStartsItsStageOnlyWhenWatchedToTheEnd) {
    MissionInfo::current->SetupMission(4, 0);
    MissionInfo::current->mission[2].iEnergy = 0;
    global::iAdCount = 2;
    EXPECT_FALSE(Press(4));
    ASSERT_NE(Advert(), nullptr);
    app.RunSeconds(HouseAdvert::kCloseAt + 0.2f);
    ASSERT_TRUE(Advert()->m_close->activeSelf());
    Advert()->m_btnClose->onClick.Invoke();
    EXPECT_EQ(Advert(), nullptr);
    EXPECT_EQ(MissionInfo::current->GetEnergy(4), 0) << "skipped: no refill";
    EXPECT_EQ(global::iAdCount, 3);
    EXPECT_FALSE(MenuMgr::Instance->Loading());

    EXPECT_FALSE(Press(4));  // the counter is above 2 again
    ASSERT_NE(Advert(), nullptr);
    app.RunSeconds(HouseAdvert::kLength + 0.2f);
    EXPECT_TRUE(Advert()->Finished());
    Advert()->m_btnClose->onClick.Invoke();
    EXPECT_EQ(MissionInfo::current->GetEnergy(4), MissionInfo::kFullEnergy);
    EXPECT_EQ(MissionInfo::current->GetEnergy(2), 0) << "only the stage asked for";
    EXPECT_EQ(global::iAdCount, 0);
    EXPECT_TRUE(MenuMgr::Instance->Loading()) << "the stage starts";
    EXPECT_EQ(global::gameMode.iStage, 4);
    EXPECT_EQ(global::gameMode.iType, GameType::Mission);
}

// A missing or damaged layout: the stage does not start, and its tries and status stay as they were.
TEST_F(MissionListTest, AStageWithoutAGoodLayoutFileDoesNotStart) {
    WriteStage(7, R"({"iStage": 7, "ball1": {"x": "left"}})");
    WriteStage(8, "{ not json");
    MissionInfo::current->SetupMission(7, 2);
    for (int stage : {5, 6, 7}) {  // stage files 6 (absent), 7 and 8 (broken)
        SCOPED_TRACE(stage);
        EXPECT_FALSE(Press(stage));
        EXPECT_EQ(MissionInfo::current->GetStat(stage),
                  stage < 7 ? MissionStat::Completed : MissionStat::Active);
        EXPECT_EQ(MissionInfo::current->GetEnergy(stage), stage < 7 ? 3 : 2);
        EXPECT_EQ(Advert(), nullptr);
    }
    EXPECT_EQ(MissionInfo::current->m_iStage, 7);
    EXPECT_TRUE(Press(4)) << "the stages with their files still start";
}

}  // namespace
