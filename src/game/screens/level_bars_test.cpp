// The experience bar's roll across level boundaries and the level bar's placement.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/resources.h"
#include "engine/ui/ui_test_support.h"
#include "game/player/grade.h"
#include "game/screens/exp_slilder.h"
#include "game/screens/my_level_gage.h"
#include "game/sound/global_sound.h"

using namespace engine;

namespace {

// Gives each test a silent audio device that records its plays, a GlobalSound and one experience
// bar 300 wide whose fill rests at y 4. Tests move time forward with app.RunSeconds and then read
// the bar, the fill position and the recorded clips.
class LevelBarsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto d = std::make_unique<SilentAudioDevice>();
        // The unique_ptr is moved into AudioDevice on the next line, so this plain pointer is kept
        // for reading the plays. It does not own the device and must not be used after Shutdown.
        device = d.get();
        AudioDevice::Install(std::move(d));
        Resources::SetRoot(Resources::SourceRoot());
        GameObject::Create("GlobalSound")->AddComponent<GlobalSound>();

        RectTransform* track = Element("Exp", {}, {300, 20});
        // Inactive until the fill and label are assigned, so the bar finds both when it wakes up.
        track->gameObject().SetActive(false);
        fill = Element("Fill", {0, 4}, {300, 20}, &track->transform());
        label = Element("Label", {}, {300, 20}, &track->transform())->gameObject().AddComponent<Text>();
        bar = track->gameObject().AddComponent<ExpSlilder>();
        bar->m_fill = fill;
        bar->m_txt = label;
        track->gameObject().SetActive(true);
    }
    // Pending actions are cleared first, before the objects they may act on are torn down, and the
    // resource root is reset last.
    void TearDown() override {
        MyAction::OnlyClear();
        UiTest::TearDown();
        Resources::ClearCache();
        AudioDevice::Shutdown();
        Resources::SetRoot({});
    }
    // Counts exact clip name matches; each comparison adds 0 or 1.
    int Plays(const std::string& clip) const {
        int n = 0;
        for (auto& p : device->plays()) n += p.clip == clip;
        return n;
    }
    SilentAudioDevice* device = nullptr;
    RectTransform* fill = nullptr;
    Text* label = nullptr;
    ExpSlilder* bar = nullptr;
};

}  // namespace

TEST_F(LevelBarsTest, ExperienceBarPlacesEmptyAndFullAtTheLevelsEnds) {
    ASSERT_EQ(Grade::GetGrade(1), 5);
    ASSERT_EQ(Grade::GetGrade(2), 10);
    EXPECT_FLOAT_EQ(bar->m_fWidth, 300);
    struct Case {
        float value, x;
    };
    // The fill slides left by the missing share of the width: 7.5 is half of 5..10, so x = 0.5 *
    // 300 - 300 = -150. The values 2 and 14 lie outside the range and stop at the ends, -300 and
    // 0.
    for (Case c : {Case{2, -300}, Case{5, -300}, Case{7.5f, -150}, Case{10, 0}, Case{14, 0}}) {
        SCOPED_TRACE(c.value);
        bar->InitGage(5, 10, c.value, 2);
        EXPECT_FLOAT_EQ(fill->anchoredPosition.x, c.x);
        EXPECT_FLOAT_EQ(fill->anchoredPosition.y, 4);
    }
    bar->InitGage(5, 10, 2, 2);
    EXPECT_EQ(label->text, "2 / <color=white>10</color>") << "the raw value below the level's start";
    // Adding zero must not start a roll, even with a duration given.
    bar->SetAddValue(0, 1);
    EXPECT_FALSE(bar->IsRolling());
}

TEST_F(LevelBarsTest, RollAcrossTwoLevelsRaisesTheLevelTwiceAndEndsInTheLastRange) {
    // Level 2 spans 5..10, level 3 10..20, level 4 20..30.
    bar->InitGage(5, 10, 6, 2);
    std::vector<int> levels;
    bar->m_callbackResult = [&](int level) { levels.push_back(level); };
    // 20 points in 2 s is 10 per second. Starting at 6, the bar needs 4 points to reach 10 and 14
    // to reach 20, and it ends at 26.
    bar->SetAddValue(20, 2);  // level 3 after 0.4 s, level 4 after 1.4 s
    EXPECT_TRUE(bar->IsRolling());
    // At 1 s the value is about 16, inside level 3, so only the first boundary has been reported.
    app.RunSeconds(1);
    EXPECT_EQ(levels, (std::vector<int>{3}));
    // 2.1 s in total, just past the end of the roll.
    app.RunSeconds(1.1f);
    EXPECT_FALSE(bar->IsRolling());
    EXPECT_EQ(levels, (std::vector<int>{3, 4}));
    EXPECT_EQ(bar->m_iLevel, 4);
    EXPECT_FLOAT_EQ(bar->minValue(), 20);
    EXPECT_FLOAT_EQ(bar->maxValue(), 30);
    EXPECT_FLOAT_EQ(bar->value(), 26);
    // The share is taken within the last level's range: (26 - 20) / (30 - 20) = 0.6.
    EXPECT_FLOAT_EQ(bar->percent(), 0.6f);
    EXPECT_FLOAT_EQ(fill->anchoredPosition.x, 0.6f * 300 - 300);
    EXPECT_EQ(label->text, "26 / <color=white>30</color>");
    app.RunSeconds(0.5f);  // the delayed sounds
    // One rank_up per level gained, but a single gage_roll for the whole roll although it crossed
    // two boundaries.
    EXPECT_EQ(Plays("sound/rank_up"), 2);
    EXPECT_EQ(Plays("sound/gage_roll"), 1);

    // A second roll of the same amount stays quiet; another amount plays the roll sound again.
    bar->SetAddValue(20, 0.5f);
    app.RunSeconds(1);
    EXPECT_EQ(Plays("sound/gage_roll"), 1);
    bar->SetAddValue(3, 0.5f);
    app.RunSeconds(1);
    EXPECT_EQ(Plays("sound/gage_roll"), 2);
}

TEST_F(LevelBarsTest, RollDownShowsAPercentAndKeepsTheLevel) {
    // 28 - 4 = 24 is still inside 20..30, so no level boundary is touched.
    bar->InitGage(20, 30, 28, 4);
    bar->SetAddValue(-4, 0.5f);
    app.RunSeconds(1);
    EXPECT_FLOAT_EQ(bar->value(), 24);
    EXPECT_EQ(bar->m_iLevel, 4);
    EXPECT_EQ(label->text, "24%");
}

TEST_F(LevelBarsTest, LevelGageShowsLevelExperienceAndItsShare) {
    RectTransform* track = Element("Level", {}, {200, 16});
    track->gameObject().SetActive(false);
    RectTransform* f = Element("Fill", {0, 2}, {200, 16}, &track->transform());
    Text* lv = Element("Lv", {}, {80, 20}, &track->transform())->gameObject().AddComponent<Text>();
    Text* info = Element("Info", {}, {80, 20}, &track->transform())->gameObject().AddComponent<Text>();
    auto* gage = track->gameObject().AddComponent<MyLevelGage>();
    gage->m_fill = f;
    gage->m_txt = lv;
    gage->m_txtInfo = info;
    // Minus the track width: the fill's x for an empty gage.
    gage->m_fOffsetPosX = -200;
    EXPECT_FALSE(gage->m_bReady);
    // Activation is what makes the gage ready, so the references and the offset have to be set
    // before this line.
    track->gameObject().SetActive(true);
    EXPECT_TRUE(gage->m_bReady);
    // The two grades are the level's start and end. An end of 200 and a half-filled bar at 180 put
    // the start at 160: (180 - 160) / (200 - 160) = 0.5.
    gage->InitGage(Grade::GetGrade(11), Grade::GetGrade(12), 180, 12);
    EXPECT_EQ(lv->text, "Lv.12");
    EXPECT_EQ(info->text, "180 / 200");
    EXPECT_FLOAT_EQ(f->anchoredPosition.x, 0.5f * 200 - 200);
    // 500 and 10 lie beyond the two ends, so the fill stops at 0 and -200 while its y stays at 2.
    gage->SetValue(500);
    EXPECT_FLOAT_EQ(f->anchoredPosition.x, 0);
    gage->SetValue(10);
    EXPECT_FLOAT_EQ(f->anchoredPosition.x, -200);
    EXPECT_FLOAT_EQ(f->anchoredPosition.y, 2);
}
