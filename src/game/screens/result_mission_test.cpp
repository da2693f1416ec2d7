// The mission result screen on the real controller: which stage buttons it offers, and where retry,
// next and previous lead with the tries and the advert counter (the house advert included). The stage
// layouts are files of a data folder of the test's own.
#include "game/screens/result_mission.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "game/ads/ads.h"
#include "game/ads/house_advert.h"
#include "game/match/match_test_fixture.h"
#include "game/match/mission_info.h"

namespace {

class ResultMissionTest : public MatchFixture {
protected:
    void SetUp() override {
        m_root = engine::Resources::Root();
        m_assets =
            std::filesystem::temp_directory_path() / ("result_mission_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_assets / "data");
        engine::Resources::SetRoot(m_assets);
        for (int n : {1, 2, 3, 140})
            Write(n, "{\"ball1\": {\"x\": " + std::to_string(n % 9) +
                         ", \"z\": 1}, \"ball2\": {\"x\": -1}, "
                         "\"ball3\": {\"x\": 2}}");
        Write(4, "[1, 2]");
        MissionInfo::current = std::make_unique<MissionInfo>();
        Open(MenuMode::Mission, GameMode::ThreeBall, GameType::Mission);
        engine::GameObject* go = engine::GameObject::Create("ResultMission");
        go->SetActive(false);
        screen = go->AddComponent<ResultMission>();
        screen->m_screen = engine::GameObject::Create("Screen", &go->transform());
        for (auto*& b : screen->m_btns)
            b = engine::GameObject::Create("Button", &go->transform())->AddComponent<engine::Button>();
        go->SetActive(true);
        engine::GameObject::Create("Services")->AddComponent<Ads>();
        app.RunSeconds(3.2f);
        rec->Clear();
    }
    void TearDown() override {
        MatchFixture::TearDown();
        engine::Resources::SetRoot(m_root);
        std::filesystem::remove_all(m_assets);
        MissionInfo::current.reset();
    }
    void Write(int n, const std::string& text) {
        std::ofstream(m_assets / "data" / ("mission_stage_" + std::to_string(n))) << text;
    }
    MissionInfo& Info() { return *MissionInfo::current; }
    bool Shown(int b) const { return screen->m_btns[static_cast<size_t>(b)]->gameObject().activeSelf(); }
    void Press(int b) { screen->m_btns[static_cast<size_t>(b)]->onClick.Invoke(); }
    HouseAdvertPanel* Advert() const {
        return static_cast<HouseAdvert*>(Ads::Instance->Service())->Showing();
    }
    // Stage `played` cleared (so the stages before it too) with stage played + 1 open at `tries`.
    void ClearedAt(int played, int tries) {
        Info().SetupMission(played + 1, tries);
        global::iMissionPlay = played;
        gm->m_bFirstShot = true;
        screen->Show(0, played, false);
    }

    ResultMission* screen = nullptr;
    std::filesystem::path m_root, m_assets;
};

TEST_F(ResultMissionTest, PreviousAndNextShowOnlyWhereThereIsAStageToGoTo) {
    struct Case {
        int index, openStage;
        bool prev, next;
    } cases[] = {{0, 1, false, true},
                 {0, 0, false, false},
                 {5, 5, true, false},
                 {139, 140, true, false},
                 {138, 140, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.index + 1 << ", open " << c.openStage + 1);
        Info().SetupMission(c.openStage, 3);
        for (int type : {0, 1}) {
            screen->Show(type, c.index, false);
            EXPECT_TRUE(screen->IsShowing());
            EXPECT_EQ(Shown(ResultMission::Btn::Prev), c.prev);
            EXPECT_EQ(Shown(ResultMission::Btn::Next), c.next);
        }
    }
}

TEST_F(ResultMissionTest, NextLaysOutTheNextStageWhateverItsTries) {
    // With tries left they stay as they are.
    ClearedAt(0, 2);
    Press(ResultMission::Btn::Next);
    EXPECT_EQ(global::iMissionPlay, 1);
    EXPECT_EQ(Info().GetEnergy(1), 2);
    EXPECT_FALSE(screen->IsShowing());
    EXPECT_FLOAT_EQ(gm->prePosition[0].x, 2) << "stage 2's layout";

    // Out of tries: free while the counter stays at 2 or below, refilled.
    ClearedAt(1, 0);
    Press(ResultMission::Btn::Next);
    EXPECT_EQ(global::iMissionPlay, 2);
    EXPECT_EQ(Info().GetEnergy(2), 3);
    EXPECT_EQ(global::iAdCount, 1);
    EXPECT_FLOAT_EQ(gm->prePosition[0].x, 3);

    // Above 2 it takes an advert; the screen waits for it.
    ClearedAt(0, 0);
    global::iAdCount = 2;
    Press(ResultMission::Btn::Next);
    ASSERT_NE(Advert(), nullptr);
    EXPECT_TRUE(screen->IsShowing());
    EXPECT_EQ(global::iMissionPlay, 1);
    EXPECT_FLOAT_EQ(gm->prePosition[0].x, 2) << "the layout is there before the advert";
    app.RunSeconds(HouseAdvert::kLength + 0.2f);
    const int closes = rec->missionResultCloses;
    Advert()->OnClickClose();
    EXPECT_EQ(Info().GetEnergy(1), 3);
    EXPECT_EQ(global::iAdCount, 0);
    EXPECT_EQ(rec->missionResultCloses, closes + 1) << "the restart closes the screen through the show seam";
    EXPECT_TRUE(gm->IsEnableCue());

    // A locked next stage, or one without a good layout, goes nowhere.
    ClearedAt(2, 3);
    Info().mission[4].iStat = MissionStat::Completed;
    Press(ResultMission::Btn::Next);  // stage 4's file is not a layout
    EXPECT_EQ(global::iMissionPlay, 2);
    EXPECT_TRUE(screen->IsShowing());
    EXPECT_EQ(screen->m_iIndex, 2);
}

TEST_F(ResultMissionTest, PreviousAndRetry) {
    ClearedAt(1, 3);
    Press(ResultMission::Btn::Prev);
    EXPECT_EQ(global::iMissionPlay, 0);
    EXPECT_FALSE(screen->IsShowing());
    EXPECT_FLOAT_EQ(gm->prePosition[0].x, 1);

    // A failure with the free refills used: retry needs an advert, and a skipped one changes nothing.
    Info().SetupMission(0, 0);
    global::iAdCount = 2;
    screen->Show(1, 0, false);
    EXPECT_EQ(global::iAdCount, 3);
    Press(ResultMission::Btn::Retry);
    ASSERT_NE(Advert(), nullptr);
    EXPECT_EQ(Ads::Instance->m_iType, 1);
    app.RunSeconds(HouseAdvert::kCloseAt + 0.1f);
    Advert()->OnClickClose();
    EXPECT_EQ(Advert(), nullptr);
    EXPECT_EQ(Info().GetEnergy(0), 0);
    EXPECT_EQ(global::iAdCount, 3);
    EXPECT_TRUE(screen->IsShowing());

    // A cleared stage retries for free.
    ClearedAt(0, 3);
    Info().mission[0].iEnergy = 0;
    Press(ResultMission::Btn::Retry);
    EXPECT_EQ(Info().GetEnergy(0), 3);
    EXPECT_FALSE(screen->IsShowing());

    Press(ResultMission::Btn::Close);
    EXPECT_EQ(rec->Asked("LoadMenu"), 1);
}

}  // namespace
