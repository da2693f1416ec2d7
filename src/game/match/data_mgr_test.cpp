/*
 * Checks that the player and mission records are created once and keep their contents when the
 * scene that creates them is loaded again.
 */
#include "game/match/data_mgr.h"

#include <gtest/gtest.h>

#include "engine/core/test_support.h"
#include "game/match/mission_info.h"
#include "game/player/my_info.h"

using namespace engine;

namespace {
class DataMgrTest : public EngineTest {
protected:
    // The records are static and ServiceAwake keeps those it finds, so one left by an earlier test
    // would bring its old values into this one.
    void SetUp() override {
        MyInfo::current.reset();
        MissionInfo::current.reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        MyInfo::current.reset();
        MissionInfo::current.reset();
    }
};
}  // namespace

TEST_F(DataMgrTest, CreatesTheRecordsOnceAndASecondHolderRemovesItself) {
    SceneManager::Register("Menu", [](Scene& s) { s.CreateObject("DataMgr")->AddComponent<DataMgr>(); });
    SceneManager::LoadScene("Menu");
    app.RunFrames(1);
    ASSERT_TRUE(MyInfo::current);
    ASSERT_TRUE(MissionInfo::current);
    EXPECT_EQ(MyInfo::current->GetLevel(), 1);
    EXPECT_EQ(MissionInfo::current->GetStat(0), MissionStat::Active);
    DataMgr* first = DataMgr::Instance;
    ASSERT_NE(first, nullptr);

    MyInfo* info = MyInfo::current.get();
    MissionInfo* missions = MissionInfo::current.get();
    // These values differ from those of a new record: mission 0 was Active above, so Completed
    // below shows that the old record is still there.
    info->SetChip(700);
    missions->Success(0);

    SceneManager::LoadScene("Menu");  // the menu comes back with its own DataMgr
    app.RunFrames(2);
    EXPECT_EQ(DataMgr::Instance, first) << "the first holder survives the scene load";
    EXPECT_EQ(MyInfo::current.get(), info);
    EXPECT_EQ(MissionInfo::current.get(), missions);
    EXPECT_EQ(MyInfo::current->GetChip(), 700);
    EXPECT_EQ(MissionInfo::current->GetStat(0), MissionStat::Completed);
    // Every loaded scene is searched, so a second holder is found wherever it sits.
    int holders = 0;
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto& go : s->objects())
            if (go->GetComponent<DataMgr>()) ++holders;
    EXPECT_EQ(holders, 1);
}
