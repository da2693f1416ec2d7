// The mission list: which items exist for a scroll position, and what pressing a stage does with its
// tries and the advert counter.
#include "game/screens/mission_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/prefs.h"
#include "engine/ui/ui_test_support.h"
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
        MissionItem::hasStage = [](int) { return true; };
        MissionItem::showAds = [this](int stage) { adverts.push_back(stage); };
    }
    void TearDown() override {
        MissionItem::hasStage = nullptr;
        MissionItem::showAds = nullptr;
        UiTest::TearDown();
        MissionInfo::current.reset();
        std::filesystem::remove(m_prefs);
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

    std::filesystem::path m_prefs;
    std::vector<int> adverts;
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
    EXPECT_EQ(adverts, std::vector<int>{4});
    EXPECT_EQ(MissionInfo::current->GetEnergy(4), 0) << "the advert's reward refills, not the press";
    EXPECT_EQ(global::iMissionPlay, 4);

    // A completed stage replays with fresh tries, never an advert; a stage with tries just starts.
    MissionInfo::current->SetupMission(6, 2);
    EXPECT_TRUE(Press(2));
    EXPECT_EQ(global::iMissionPlay, 2);
    EXPECT_TRUE(Press(6));
    EXPECT_EQ(MissionInfo::current->GetEnergy(6), 2);
    EXPECT_EQ(adverts.size(), 1u);
}

}  // namespace
