// The fight gauges frame by frame: when a loss starts and how long it takes, the empty bar, the full
// power gauge's pulse and tap, the shop's stat bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/core/global.h"
#include "game/physics/cue_stat_gage.h"
#include "game/physics/energy.h"
#include "game/physics/my_gage.h"
#include "game/sound/global_sound.h"
#include "game/sound/sound_ui_test_support.h"

using namespace engine;

namespace {

// A fixed step makes the timings repeatable; the 0.04 s tolerances below are a little over two
// frames.
constexpr float kFrame = 1.0f / 60.0f;

class GaugesTest : public SoundUiTest {
protected:
    // Energy reads the global game mode when it wakes, so each test starts from reset globals.
    void SetUp() override {
        SoundUiTest::SetUp();
        global::Reset();
    }
    void TearDown() override {
        SoundUiTest::TearDown();
        global::Reset();
    }
    // A bar whose fill slides inside a 200-unit track; wired before its Awake.
    template <class T>
    T* Bar(bool right, Text** label = nullptr) {
        RectTransform* track = Element("Track", {}, {200, 20});
        // While the track is inactive the new bar does not wake. Callers set what else they need
        // and then activate it, and only then does Awake read the fill's width of 200.
        track->gameObject().SetActive(false);
        RectTransform* fill = Element("Fill", {}, {200, 20}, &track->transform());
        fill->gameObject().AddComponent<Image>();
        Text* txt = Element("Label", {}, {200, 20}, &track->transform())->gameObject().AddComponent<Text>();
        if (label) *label = txt;
        T* bar = track->gameObject().template AddComponent<T>();
        bar->m_fill = fill;
        bar->m_txt = txt;
        bar->m_bRight = right;
        return bar;
    }
    // Counts the plays logged under exactly this clip name since the log was last cleared.
    int Plays(const std::string& clip) const {
        int n = 0;
        for (auto& p : device->plays()) n += p.clip == clip;
        return n;
    }
};

}  // namespace

TEST_F(GaugesTest, EnergyLabelsAndFillFollowTheSide) {
    Text* label = nullptr;
    Energy* right = Bar<Energy>(true, &label);
    right->gameObject().SetActive(true);
    // 75 of 100 covers 150 of the 200 units, negative because a right-hand bar fills leftwards.
    right->InitGage(0, 100, 75);
    EXPECT_EQ(label->text, "75 / <color=yellow>100</color>");
    EXPECT_FLOAT_EQ(right->m_fill->anchoredPosition.x, -150);
    Energy* left = Bar<Energy>(false, &label);
    left->gameObject().SetActive(true);
    // With a maximum of 200, a value of 50 is a quarter of the track, so 50 units to the right.
    left->InitGage(0, 200, 50);
    EXPECT_EQ(label->text, "<color=yellow>200</color> / 50");
    EXPECT_FLOAT_EQ(left->m_fill->anchoredPosition.x, 50);
}

TEST_F(GaugesTest, SmallLossWaitsTwoSecondsAndTakesHalfOneLargeTakesTheGivenTime) {
    struct Case {
        float loss, expectTime;
    };
    // Both cases pass a time of 1 s. The loss of 5 must ignore it and take 0.5 s, while the loss
    // of 20 must use it.
    for (Case c : {Case{-5, 0.5f}, Case{-20, 1.0f}}) {
        SCOPED_TRACE(c.loss);
        Energy* bar = Bar<Energy>(true);
        RectTransform* counterRt = Element("Damage", {30, -40}, {80, 30});
        // Inactive until the text is added, so that the counter's Awake can find its label and
        // write the "0" checked below.
        counterRt->gameObject().SetActive(false);
        Text* counterText = counterRt->gameObject().AddComponent<Text>();
        auto* counter = counterRt->gameObject().AddComponent<DamageInfo>();
        counterRt->gameObject().SetActive(true);
        bar->m_damageInfo = counter;
        bar->gameObject().SetActive(true);
        bar->InitGage(0, 100, 100);
        EXPECT_EQ(counterText->text, "0");

        // A negative time means the moment has not been seen yet, so only the first frame that
        // matches is recorded.
        double start = Time::timeAsDouble(), began = -1, ended = -1;
        bar->SetAddValue(c.loss, 1);
        std::set<std::string> counts;
        // Four seconds cover both movements: the larger loss ends at about 3 s, and the counter is
        // back after about 2.6 s (0.5 + 0.4 + 0.5 for the count, then a 1 s rest and a 0.2 s
        // return).
        for (int i = 0; i < static_cast<int>(4 / kFrame); ++i) {
            app.Frame(kFrame);
            double t = Time::timeAsDouble() - start;
            if (began < 0 && bar->value() < 100) began = t;
            // The last step of a slide lands on its target, so the end can be compared without a
            // margin.
            if (ended < 0 && bar->value() <= 100 + c.loss) ended = t;
            counts.insert(counterText->text);
        }
        EXPECT_NEAR(began, 2.0, 0.04);
        EXPECT_NEAR(ended - 2.0, c.expectTime, 0.04);
        EXPECT_FLOAT_EQ(bar->value(), 100 + c.loss);
        EXPECT_EQ(counterText->text, c.loss == -5 ? "-5" : "-20");
        // Both counts must pass through -2. For -5 it shows for 0.1 s; for -20 only while the
        // progress is between 0.1 and 0.15, which is 0.025 s and still longer than one frame.
        EXPECT_TRUE(counts.count("-2") == 1) << "the counter counted through the numbers";
        EXPECT_FLOAT_EQ(counterRt->anchoredPosition.y, -40) << "back at rest";
        EXPECT_EQ(Plays("sound/fly_item"), 1);
        // Without this the second case would also count the first one's sound.
        device->ClearLog();
        DestroyImmediate(&bar->gameObject());
        DestroyImmediate(&counterRt->gameObject());
    }
}

TEST_F(GaugesTest, RunningEmptyCallsBackOnceAndAnEmptyBarDoesNotMove) {
    Text* label = nullptr;
    Energy* bar = Bar<Energy>(true, &label);
    bar->gameObject().SetActive(true);
    bar->InitGage(0, 100, 15);
    int calls = 0;
    bar->m_callbackResult = [&](int r) {
        EXPECT_EQ(r, 1);
        ++calls;
    };
    // From 15 the target is -5, so the bar reaches 0 three quarters of the way through the slide.
    // It stops on the first frame at or below 0, which is why the value may end slightly under the
    // minimum.
    bar->SetAddValue(-20, 1);
    app.RunSeconds(4);
    EXPECT_EQ(calls, 1);
    EXPECT_LE(bar->value(), 0);
    EXPECT_EQ(label->text, "0 / <color=yellow>100</color>") << "never below the minimum";
    float empty = bar->value();
    // On an empty bar SetAddValue returns before it changes the target or starts a slide, so
    // neither the value nor the call count moves.
    bar->SetAddValue(-20, 1);
    app.RunSeconds(4);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(bar->value(), empty);
}

TEST_F(GaugesTest, PowerGaugeFillsPulsesForwardsTapsAndResets) {
    Text* label = nullptr;
    MyGage* gage = Bar<MyGage>(false, &label);
    // Added while the gauge is still inactive, so the button is there when the gauge wakes.
    gage->gameObject().AddComponent<Button>();
    gage->startColor = Color::white();
    gage->endColor = Color::red();
    int taps = 0, full = 0;
    gage->m_clickPower = [&] { ++taps; };
    gage->m_callbackResult = [&](int) { ++full; };
    gage->gameObject().SetActive(true);
    gage->InitGage(0, 100, 90);
    EXPECT_EQ(label->text, "90 / 100");
    Image* fill = gage->m_fill->GetComponent<Image>();

    gage->Click();
    EXPECT_EQ(taps, 0) << "not full yet";
    // The target is 120, past the maximum. After 0.05 of 0.3 s the value is 90 + 30 / 6 = 95, and
    // it crosses 100 at about 0.1 s.
    gage->SetAddValue(30, 0.3f);
    app.RunSeconds(0.05f);
    EXPECT_FALSE(gage->IsFull()) << "at 95";
    // Runs beyond the end of the slide. The value stays above 100 for many frames, yet the full
    // callback may come only once, and the fill stops at the track's 200 units.
    app.RunSeconds(0.35f);
    EXPECT_TRUE(gage->IsFull());
    EXPECT_EQ(full, 1);
    EXPECT_EQ(label->text, "90 / 100") << "gains leave the label";
    EXPECT_FLOAT_EQ(gage->m_fill->anchoredPosition.x, 200);

    // A 1 s pulse: white and red a half period apart.
    std::vector<float> greens;
    // Sixty frames span one whole pulse, so both extremes are met. Green is the channel to watch
    // because it is 1 in white and 0 in red, while the red channel is 1 in both.
    for (int i = 0; i < 60; ++i) {
        app.Frame(kFrame);
        greens.push_back(fill->color.g);
    }
    EXPECT_LT(*std::min_element(greens.begin(), greens.end()), 0.1f);
    EXPECT_GT(*std::max_element(greens.begin(), greens.end()), 0.9f);

    // The press goes through the button component, whereas the other taps call Click directly;
    // both have to reach m_clickPower.
    gage->GetComponent<Button>()->Press();
    EXPECT_EQ(taps, 1);

    gage->ResetGage();
    EXPECT_FLOAT_EQ(gage->value(), 0);
    EXPECT_EQ(fill->color, Color::white());
    // A pulse still running would tint the fill within these frames.
    app.RunFrames(10);
    EXPECT_EQ(fill->color, Color::white()) << "no pulse once emptied";
    // The emptied gauge refuses the tap again, so the count stays at 1.
    gage->Click();
    EXPECT_EQ(taps, 1);

    gage->InitGage(0, 100, 50);
    // The target is 30. One frame is enough to see movement, since this gauge has no wait before a
    // loss, and after the slide the label shows a percentage.
    gage->SetAddValue(-20, 0.5f);
    app.RunFrames(1);
    EXPECT_LT(gage->value(), 50) << "losses start at once";
    app.RunSeconds(1);
    EXPECT_EQ(label->text, "30%");
}

TEST_F(GaugesTest, StatBarFillsItsShareOfTheFill) {
    RectTransform* track = Element("Stat", {}, {120, 10});
    // The fill has to be assigned before Awake, which takes the width of 120 and the base height
    // of 3 from it.
    track->gameObject().SetActive(false);
    RectTransform* fill = Element("Fill", {0, 3}, {120, 10}, &track->transform());
    auto* stat = track->gameObject().AddComponent<CueStatGage>();
    stat->m_fill = fill;
    // Shifting by the full width puts a full bar at x = 0 and an empty one at -120; 7 of 10 gives
    // 84 - 120 = -36.
    stat->m_fOffsetPosX = -120;
    track->gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(stat->m_fWidth, 120);
    stat->InitGage(0, 10, 7);
    EXPECT_FLOAT_EQ(stat->percent(), 0.7f);
    EXPECT_FLOAT_EQ(fill->anchoredPosition.x, 0.7f * 120 - 120);
    // Above the maximum the fraction is held at 1, so the fill stops at 120 - 120 = 0.
    stat->value(12);
    EXPECT_FLOAT_EQ(fill->anchoredPosition.x, 0);
    // Repeats an earlier value: the height must still be 3, as it is set from the stored base and
    // not from the current position.
    stat->value(7);
    EXPECT_FLOAT_EQ(fill->anchoredPosition.y, 3) << "no drift from repeated updates";
}
