// Timing of the score roll, the chip count, the shake and the coin flights, stepped frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/ui_test_support.h"
#include "game/player/my_info.h"
#include "game/uimotion/chip_mgr.h"
#include "game/uimotion/coin_fly_mgr.h"
#include "game/uimotion/pop_roll_mgr.h"
#include "game/uimotion/rolling_number.h"
#include "game/uimotion/ui_sound.h"

using namespace engine;

namespace {

// One logged sound request: which sound, its volume and delay, and the game time at which the
// widget asked for it.
struct Sound {
    int id;
    float volume, delay;
    double at;
};

// Serves as the sound output of the widget under test, so requests land in a list instead of a
// device, and gives the tests a fresh MyInfo for the balance.
class CountersTest : public UiTest, public SoundOut {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MyInfo::current = std::make_unique<MyInfo>();
    }
    void TearDown() override {
        MyInfo::current.reset();
        // The action registry is static and keyed by object pointers, so its entries are dropped
        // before this test's scene goes.
        MyAction::OnlyClear();
        UiTest::TearDown();
    }
    // An inactive holder: components added to it are wired before their Awake.
    GameObject* Holder(const char* name, Vector2 pos = {}, Vector2 size = {100, 100}) {
        RectTransform* rt = Element(name, pos, size);
        rt->gameObject().SetActive(false);
        return &rt->gameObject();
    }
    Text* Label(const char* name, Transform* parent, Vector2 pos) {
        RectTransform* rt = Element(name, pos, {60, 40}, parent);
        return rt->gameObject().AddComponent<Text>();
    }
    int Count(int id) const {
        int n = 0;
        for (auto& s : sounds) n += s.id == id;
        return n;
    }
    std::vector<Sound> sounds;
    // The widgets' sounds, with when they were asked for.
    void PlaySnd(int id, float v, float d) override { sounds.push_back({id, v, d, Time::timeAsDouble()}); }
    void PlayVoice(int, int, float) override {}
    void Vibrate(int) override {}
};

// Frames advance by a fixed 1/60 s, so the times below do not depend on the machine.
constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

// Builds a RollingNumber with its two labels, the incoming one 50 above the shown one, and runs a
// frame so that it has started before a test begins.
class RollingNumberTest : public CountersTest {
protected:
    void SetUp() override {
        CountersTest::SetUp();
        GameObject* h = Holder("Score");
        shown = Label("Shown", &h->transform(), {0, 0});
        incoming = Label("Incoming", &h->transform(), {0, 50});
        roller = h->AddComponent<RollingNumber>();
        roller->m_sound = this;
        h->SetActive(true);
        app.RunFrames(1);
    }
    // The numbers label 0 shows over `seconds`, each time it changes, with the time it changed.
    std::vector<std::pair<std::string, double>> Watch(float seconds) {
        std::vector<std::pair<std::string, double>> out;
        std::string last = shown->text;
        // The frame count is cut to a whole number, so tests ask for a little more time than the
        // roll needs.
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            app.Frame(kFrame);
            if (shown->text != last) out.push_back({last = shown->text, Time::timeAsDouble()});
        }
        return out;
    }
    Text* shown = nullptr;
    Text* incoming = nullptr;
    RollingNumber* roller = nullptr;
};

TEST_F(RollingNumberTest, RollsOnePointPerStepWithTheStepTimeOfTheRoll) {
    EXPECT_EQ(shown->text, "0");
    EXPECT_FLOAT_EQ(roller->m_movePosY, 50);
    // Take the counter to 5 first.
    roller->SetScore(5, 0);
    Watch(3);
    ASSERT_EQ(shown->text, "5");
    sounds.clear();

    // Three points take 0.5 s each, so 6, 7 and 8 are due at 0.5, 1.0 and 1.5 s.
    double start = Time::timeAsDouble();
    roller->SetScore(3, 0);
    EXPECT_EQ(roller->m_iScore, 8);
    auto seen = Watch(2);
    ASSERT_EQ(seen.size(), 3u);
    const char* want[] = {"6", "7", "8"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen[i].first, want[i]);
        EXPECT_NEAR(seen[i].second - start, 0.5 * (i + 1), 0.05) << "step " << i;
    }
    EXPECT_EQ(Count(SNDUI::TICK), 3);
    // At rest again: the shown label at the centre, the incoming one above.
    EXPECT_FLOAT_EQ(shown->rectTransform()->anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(incoming->rectTransform()->anchoredPosition.y, 50);

    // The step shortens as the roll grows: 12 points at 0.2 s end after 2.4 s, 10 at 0.3 s after
    // 3.0 s, and 1 at 0.5 s. The score goes from 8 to 20, 30 and 31.
    for (auto [n, step] : {std::pair{12, 0.2f}, std::pair{10, 0.3f}, std::pair{1, 0.5f}}) {
        SCOPED_TRACE(n);
        int before = roller->m_iScore;
        start = Time::timeAsDouble();
        roller->SetScore(n, 0);
        // Half a second beyond the expected end would catch a step too many.
        auto steps = Watch(step * n + 0.5f);
        ASSERT_EQ(static_cast<int>(steps.size()), n);
        EXPECT_EQ(steps.back().first, std::to_string(before + n));
        EXPECT_NEAR(steps.back().second - start, step * n, 0.06);
    }
}

TEST_F(RollingNumberTest, WaitsItsDelayAndIgnoresCallsWhileHidden) {
    double start = Time::timeAsDouble();
    roller->SetScore(1, 1.0f);
    auto seen = Watch(2);
    ASSERT_EQ(seen.size(), 1u);
    // The 1 s delay is followed by one 0.5 s step, so the label changes at 1.5 s.
    EXPECT_NEAR(seen[0].second - start, 1.5, 0.05);

    // Both calls made while hidden must leave the score of 1 as it was, the reset as well as the
    // addition.
    roller->gameObject().SetActive(false);
    roller->SetScore(4, 0);
    roller->ResetScore();
    EXPECT_EQ(roller->m_iScore, 1);
    roller->gameObject().SetActive(true);
    EXPECT_EQ(shown->text, "1");

    // 0.6 s is enough for the first of three 0.5 s steps, so the reset falls in the middle of the
    // roll.
    roller->SetScore(3, 0);
    Watch(0.6f);
    roller->ResetScore();
    EXPECT_EQ(roller->m_iScore, 0);
    EXPECT_EQ(shown->text, "0");
    EXPECT_TRUE(Watch(2).empty()) << "the reset stopped the roll";
}

TEST_F(CountersTest, ChipCounterCountsToTheNewBalanceInHalfASecond) {
    // SetChip adds to the balance: 5,000 and then -1,500 leave 3,500.
    MyInfo::current->SetChip(5000);
    GameObject* h = Holder("Chips");
    Text* label = Label("Label", &h->transform(), {40, 0});
    RectTransform* icon = Element("Coin", {-40, 0}, {30, 30}, &h->transform());
    auto* shake = icon->gameObject().AddComponent<ShakeIcon>();
    auto* chips = h->AddComponent<ChipMgr>();
    chips->m_sound = this;
    chips->m_txtCoin = label;
    h->SetActive(true);
    app.RunFrames(1);
    EXPECT_EQ(label->text, "5,000");
    EXPECT_EQ(chips->m_shake, shake);

    chips->SetCoin();  // unchanged: nothing
    app.RunFrames(5);
    EXPECT_EQ(Count(SNDUI::COIN_ROLL), 0);

    MyInfo::current->SetChip(-1500);  // a stake: counts down
    chips->SetCoin();
    std::vector<long> shownValues;
    double start = Time::timeAsDouble(), done = 0;
    for (int i = 0; i < 60; ++i) {
        app.Frame(kFrame);
        std::string t = label->text;
        // The grouping commas must go, or the parse would stop at the first one and read 3 from
        // 3,500.
        std::erase(t, ',');
        shownValues.push_back(std::stol(t));
        // Zero stands for not yet reached, so only the first frame at 3,500 sets the time.
        if (!done && shownValues.back() == 3500) done = Time::timeAsDouble();
    }
    EXPECT_NEAR(done - start, 0.5, 0.05);
    for (size_t i = 1; i < shownValues.size(); ++i) EXPECT_LE(shownValues[i], shownValues[i - 1]);
    // The eleventh frame is about a third of the way through the half second, so the count must
    // not have arrived yet.
    EXPECT_GT(shownValues[10], 3500) << "counted, not jumped";
    EXPECT_EQ(label->text, "3,500");
    // Half a second holds about 30 frames with one request each; 20 leaves room for timing.
    EXPECT_GT(Count(SNDUI::COIN_ROLL), 20);
    EXPECT_EQ(icon->anchoredPosition.y, 0) << "the shake ended at rest";
}

TEST_F(CountersTest, ShakeStaysWithinItsAmplitudeAndEndsAtRest) {
    RectTransform* icon = Element("Icon", {10, 20}, {30, 30});
    auto* shake = icon->gameObject().AddComponent<ShakeIcon>();
    shake->Shake(0, 3, 0);
    // The offset is taken from the icon's own resting height of 20, not from zero, and the x
    // position must stay put.
    float maxOffset = 0;
    bool moved = false;
    // 40 frames are about 0.67 s, long enough for the shake to finish.
    for (int i = 0; i < 40; ++i) {
        app.Frame(kFrame);
        maxOffset = std::max(maxOffset, std::fabs(icon->anchoredPosition.y - 20));
        moved |= icon->anchoredPosition.y != 20;
        EXPECT_FLOAT_EQ(icon->anchoredPosition.x, 10);
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(maxOffset, 3.0f);
    EXPECT_FLOAT_EQ(icon->anchoredPosition.y, 20);
}

TEST_F(CountersTest, StakeCoinsStartByPoolIndexAndOnlySeatZerosFirstCoinCallsBack) {
    GameObject* h = Holder("Coins", {}, {800, 600});
    for (int i = 0; i < 20; ++i) {
        RectTransform* c = Element("Coin", {}, {40, 40}, &h->transform());
        c->gameObject().AddComponent<Image>();
        // Coins start hidden, so the first frame on which one is active marks the start of its
        // flight.
        c->gameObject().SetActive(false);
    }
    RectTransform* left = Element("Left", {-300, 0}, {10, 10});
    RectTransform* right = Element("Right", {300, 0}, {10, 10});
    RectTransform* centre = Element("Centre", {0, 100}, {10, 10});
    auto* fly = h->AddComponent<CoinFlyMgr>();
    fly->m_sound = this;
    Random seeded(7);
    fly->m_random = &seeded;
    fly->m_left = &left->gameObject();
    fly->m_right = &right->gameObject();
    fly->m_center = &centre->gameObject();
    h->SetActive(true);
    app.RunFrames(1);
    ASSERT_EQ(fly->m_coins.size(), 20u);
    EXPECT_EQ(CoinFlyMgr::Instance, fly);

    int arrivals = 0;
    double start = Time::timeAsDouble();
    fly->SetCoin(
        1, [&] { ++arrivals; }, 0);
    std::vector<double> shownAt(20, -1);
    // 150 frames are 2.5 s. The last coin starts at 0.95 s, arrives at 1.65 s and has faded by
    // 1.85 s, so the pool is hidden again at the end.
    for (int i = 0; i < 150; ++i) {
        app.Frame(kFrame);
        for (int k = 0; k < 20; ++k)
            if (shownAt[k] < 0 && fly->m_coins[k]->activeSelf()) shownAt[k] = Time::timeAsDouble() - start;
    }
    for (int k = 0; k < 10; ++k) EXPECT_LT(shownAt[k], 0) << "seat 0's coin " << k << " stays";
    for (int k = 10; k < 20; ++k) EXPECT_NEAR(shownAt[k], 0.05 * k, 0.03) << "coin " << k;
    EXPECT_EQ(arrivals, 0) << "seat 1's coins call nobody";
    for (int k = 10; k < 20; ++k) EXPECT_FALSE(fly->m_coins[k]->activeSelf()) << "gone after the tint";

    fly->SetCoin(
        0, [&] { ++arrivals; }, 0);
    bool placedNearLeft = true;
    for (int k = 0; k < 10; ++k) {
        // No frame has run since the call: the coins are placed at once, not when their flight
        // starts.
        Vector2 p = fly->m_coins[k]->GetComponent<RectTransform>()->anchoredPosition;
        placedNearLeft &= std::hypot(p.x + 300, p.y) <= 100.01f;
    }
    EXPECT_TRUE(placedNearLeft) << "scattered within 100 of the seat's side";
    // Coin 0 has no delay, waits 0.5 s and moves for 0.2 s. The two checks, at 0.65 s and 0.77 s,
    // enclose its arrival at 0.7 s.
    app.RunSeconds(0.65f);
    EXPECT_EQ(arrivals, 0);
    app.RunSeconds(0.12f);
    EXPECT_EQ(arrivals, 1) << "coin 0 arrives 0.7 s after the call";
    Vector2 p = fly->m_coins[0]->GetComponent<RectTransform>()->anchoredPosition;
    EXPECT_NEAR(p.x, 0, 0.5);
    EXPECT_NEAR(p.y, 100, 0.5);
    // Coins 1 to 9 arrive in this time, the last about 1.15 s after the call, and must not call
    // back again.
    app.RunSeconds(1.5f);
    EXPECT_EQ(arrivals, 1);

    // Rewards: count capped at the pool, 0.02 s apart; none at all stores only the target.
    fly->SetCoin2(
        {400, 300, 0}, {100, 100, 0}, [&] { ++arrivals; }, 0);
    app.RunSeconds(1);
    EXPECT_EQ(arrivals, 1);
    fly->SetCoin2(
        {400, 300, 0}, {100, 100, 0}, [&] { ++arrivals; }, 50);
    app.RunSeconds(0.05f);
    int visible = 0;
    for (GameObject* c : fly->m_coins) visible += c->activeSelf();
    // Coin 3 is due at 0.06 s, just after this check.
    EXPECT_EQ(visible, 3) << "coins 0, 1 and 2 within 0.05 s";
    app.RunSeconds(2);
    // Of the 20 coins only coin 0 reports, which raises the total from 1 to 2.
    EXPECT_EQ(arrivals, 2);
}

TEST_F(CountersTest, RollNoticeUnrollsShowsItsButtonAndRollsUpOnTap) {
    GameObject* h = Holder("PopRoll");
    RectTransform* popup = Element("Notice", {}, {800, 200}, &h->transform());
    RectTransform* s0 = Element("Stick0", {0, 0}, {30, 200}, &popup->transform());
    RectTransform* s1 = Element("Stick1", {0, 0}, {30, 200}, &popup->transform());
    s0->gameObject().AddComponent<Image>();
    s1->gameObject().AddComponent<Image>();
    Text* text = Label("Text", &popup->transform(), {0, 0});
    RectTransform* btnRt = Element("Close", {0, 0}, {800, 200}, &popup->transform());
    btnRt->gameObject().AddComponent<Image>();
    auto* btn = btnRt->gameObject().AddComponent<Button>();
    auto* roll = h->AddComponent<PopRollMgr>();
    roll->m_sound = this;
    roll->m_stick = {&s0->gameObject(), &s1->gameObject()};
    roll->m_btn = btn;
    roll->m_txt = text;
    roll->m_popup = &popup->gameObject();
    h->SetActive(true);
    app.RunFrames(1);
    EXPECT_FALSE(roll->IsShowing());
    EXPECT_FALSE(btn->gameObject().activeSelf());

    roll->Show("Clear the previous stage first.");
    EXPECT_TRUE(roll->IsShowing());
    // Checked before a frame runs: Show puts the roller at its closed position itself.
    EXPECT_FLOAT_EQ(s0->anchoredPosition.x, PopRollMgr::kStick0Closed);
    EXPECT_EQ(Count(SNDUI::POPUP_MISSION), 1);
    app.RunSeconds(0.2f);
    EXPECT_FALSE(btn->gameObject().activeSelf()) << "not before the rollers arrive";
    app.RunSeconds(0.4f);
    EXPECT_TRUE(btn->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(s0->anchoredPosition.x, PopRollMgr::kStick0Open);
    EXPECT_FLOAT_EQ(s1->anchoredPosition.x, PopRollMgr::kStick1Open);
    EXPECT_FLOAT_EQ(text->color.a, 1);

    btn->Press();
    EXPECT_FALSE(btn->gameObject().activeSelf());
    EXPECT_EQ(text->color.a, 0);
    EXPECT_EQ(Count(SNDUI::CLICK), 1);
    // The button goes and the text clears on the tap itself; the notice as a whole is given 0.5 s
    // to close.
    app.RunSeconds(0.5f);
    EXPECT_FALSE(roll->IsShowing());
    roll->CheckShow();  // closed: nothing to do
    EXPECT_EQ(Count(SNDUI::CLICK), 1);
}
