/*
 * Checks the easing curves, the automatic tags and the actions themselves. The curve and tag tests
 * call the functions directly; the others start actions through a host component, step the app in
 * frames of 1/60 s and then read the target's transform or colour. An action advances as frames
 * run, so a test has to step past delay plus duration before it expects an end value. The registry
 * and the tag counter are static, so the fixture resets both before each of its tests.
 */
#include "game/uimotion/my_action.h"

#include <cmath>
#include <vector>

#include "engine/core/test_support.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {
struct Host : MyAction {};

class Actions : public EngineTest {
protected:
    void SetUp() override {
        // Registrations left by an earlier test would otherwise still be here, keyed by objects of
        // that test.
        MyAction::OnlyClear();
        MyAction::m_iCount = 0;
        // Host and target are separate objects, so a test can deactivate the target without ending
        // the routines, which belong to the host.
        host = GameObject::Create("host")->AddComponent<Host>();
        target = GameObject::Create("target");
    }
    Host* host = nullptr;
    GameObject* target = nullptr;
    // At this step a delay of 0.1 s takes six frames and a duration of 0.5 s takes thirty.
    static constexpr float dt = 1.0f / 60.0f;
};

// Compares each component with a non-fatal check, so one failure still reports the other two.
void Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(EaseCurves, MatchTheirFormulas) {
    Host h;
    struct Case {
        EaseAct e;
        // Progress from 0 to 1, and the eased value expected there.
        float t, want;
    };
    constexpr double pi = 3.14159265358979;
    // The shift of 0.1125 is a quarter of the 0.45 period, which makes the curve start at 0: at t
    // = 0 the sine is -1, and -1 + 1 = 0.
    auto elasticOut = [](double t) {
        return std::pow(2, -10 * t) * std::sin((t - 0.1125) * 2 * pi / 0.45) + 1;
    };
    // The powers of 0.7 and the period of 0.45 are the defaults of m_fRate and m_fPeriod, so
    // changing either default breaks these cases. With a rate below 1, EaseIn runs ahead of linear
    // (0.5 gives about 0.616) and EaseOut behind it (about 0.371).
    const Case cases[] = {
        {EaseAct::none, 0.3f, 0.3f},
        {EaseAct::EaseSineOut, 0.5f, float(std::sin(0.25 * pi))},
        {EaseAct::EaseSineIn, 0.5f, float(1 - std::cos(0.25 * pi))},
        {EaseAct::EaseSineInOut, 0.25f, float(-0.5 * (std::cos(pi * 0.25) - 1))},
        {EaseAct::EaseIn, 0.5f, float(std::pow(0.5, 0.7))},
        {EaseAct::EaseOut, 0.5f, float(std::pow(0.5, 1 / 0.7))},
        {EaseAct::EaseInOut, 0.25f, float(0.5 * std::pow(0.5, 0.7))},
        {EaseAct::EaseInOut, 0.75f, float(1 - 0.5 * std::pow(0.5, 0.7))},
        {EaseAct::EaseExponentialIn, 0, 0},
        {EaseAct::EaseExponentialIn, 1, 0.999f},
        {EaseAct::EaseExponentialOut, 1, 1},
        {EaseAct::EaseExponentialOut, 0.5f, float(1 - std::pow(2, -5))},
        {EaseAct::EaseExponentialInOut, 1, float(0.5 * (2 - std::pow(2, -10)))},
        {EaseAct::EaseElasticOut, 0.3f, float(elasticOut(0.3))},
        {EaseAct::EaseElasticIn, 1, 1},
        {EaseAct::EaseElasticInOut, 0, 0},
        {EaseAct::EaseBounceOut, 0.2f, float(7.5625 * 0.04)},
        {EaseAct::EaseBounce, 0.5f, float(7.5625 * std::pow(0.5 - 0.54545456, 2) + 0.75)},
        {EaseAct::EaseBounce, 0.8f, float(7.5625 * std::pow(0.8 - 0.8181818, 2) + 0.9375)},
        {EaseAct::EaseBounce, 0.95f, float(7.5625 * std::pow(0.95 - 0.95454544, 2) + 0.984375)},
        {EaseAct::EaseBounceIn, 0.1f, float(1 - (7.5625 * std::pow(0.9 - 0.8181818, 2) + 0.9375))},
        {EaseAct::EaseBounceInOut, 1, 1},
        {EaseAct::EaseBackIn, 0.5f, float(0.25 * (2.70158 * 0.5 - 1.70158))},
        {EaseAct::EaseBackOut, 0.5f, 1.0877f},
        {EaseAct::EaseBackInOut, 0.25f, float(0.5 * 0.25 * (3.5949094 * 0.5 - 2.5949094))},
    };
    // Time and duration are both doubled, so the curves must work on their ratio and not on raw
    // seconds.
    for (const Case& c : cases)
        EXPECT_NEAR(h.EaseAction(c.t * 2, 2, c.e), c.want, 2e-4f) << "curve " << int(c.e) << " at " << c.t;
    // Every curve ends at 1, but the exponential in-curves fall just short.
    for (int e = 0; e <= 19; ++e) {
        // Time 5 of a duration of 1 also checks that progress is held at the end; unclamped, the
        // linear curve would return 5.
        float end = h.EaseAction(5, 1, e);
        if (e == int(EaseAct::EaseExponentialIn))
            EXPECT_NEAR(end, 0.999f, 1e-6f);
        else if (e == int(EaseAct::EaseExponentialInOut))
            EXPECT_NEAR(end, 0.99951f, 1e-5f);
        else
            EXPECT_NEAR(end, 1, 1e-5f) << "curve " << e;
    }
    EXPECT_FLOAT_EQ(h.EaseAction(1, 0, EaseAct::none), 1) << "a zero duration is finished at once";
}

TEST(ActionTags, AutomaticTagsAreNegativeAndWrap) {
    MyAction::m_iCount = 0;
    // An explicit tag comes back unchanged and leaves the counter alone, so the first automatic
    // tag after it is still -1.
    EXPECT_EQ(MyAction::CheckTag(7), 7);
    EXPECT_EQ(MyAction::CheckTag(0), -1);
    EXPECT_EQ(MyAction::CheckTag(0), -2);
    // The limit is tested after counting down: from -1000000 the next tag is still -1000001, and
    // only the one after that starts again at -1.
    MyAction::m_iCount = -1000000;
    EXPECT_EQ(MyAction::CheckTag(0), -1000001);
    EXPECT_EQ(MyAction::CheckTag(0), -1);
}

TEST_F(Actions, MoveReachesTargetWithProgressCallbacks) {
    target->transform().SetLocalPosition({0, 0, 0});
    std::vector<float> progress;
    bool completed = false;
    int tag = host->MoveTo(target, 10, 0, 0, 0.5f, 0.1f, 0, EaseAct::none,
                           [&](float p, int, GameObject* g, bool done) {
                               EXPECT_EQ(g, target);
                               if (done)
                                   completed = true;
                               else
                                   progress.push_back(p);
                           });
    // Tag 0 asks for an automatic one, and the returned value is the key needed to stop the action
    // later.
    EXPECT_LT(tag, 0);
    EXPECT_EQ(MyAction::m_gameObject[target].count(tag), 1u);
    // Five frames are about 0.083 s, still inside the delay of 0.1 s.
    app.RunFrames(5, dt);
    EXPECT_EQ(target->transform().localPosition().x, 0) << "nothing moves during the delay";
    app.RunFrames(1, dt);  // the delay ends here, and the first step moves in the same frame
    // One frame of linear movement covers 1/30 of the duration, so x is about 0.333.
    EXPECT_NEAR(target->transform().localPosition().x, 10 * dt / 0.5f, 1e-4f);
    app.RunSeconds(0.6f, dt);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(target->transform().localPosition().x, 10);
    // Fatal, because the next check reads progress[0].
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress[0], 0) << "the first callback reports the start";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Looks the object up with count, since operator[] would insert an empty entry and spoil the
    // check.
    EXPECT_EQ(MyAction::m_gameObject.count(target), 0u) << "a finished action leaves the registry";
}

TEST_F(Actions, ZeroDurationCompletesWhenTheDelayEnds) {
    bool done = false;
    host->ScaleTo(target, 2, 2, 2, 0, 0, 0, EaseAct::EaseExponentialIn,
                  [&](float p, int, GameObject*, bool c) { done = c && p == 1; });
    app.RunFrames(1, dt);
    EXPECT_TRUE(done);
    // The callback reports 1, but the scale follows the curve, which ends at 0.999: 1 + (2 - 1) *
    // 0.999 = 1.999.
    Near(target->transform().localScale(), Vector3{1, 1, 1} + Vector3{1, 1, 1} * 0.999f);
}

TEST_F(Actions, MoveToUsesTheAnchoredPositionOfUiElements) {
    auto* rect = target->AddComponent<RectTransform>();
    host->MoveTo(target, 50, -20, 0, 0.2f);
    app.RunSeconds(0.3f, dt);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{50, -20}));
    // The move writes the anchored position alone; the transform's local position stays at zero.
    EXPECT_EQ(target->transform().localPosition(), (Vector3{}));
}

TEST_F(Actions, TwoMoveBysSumAndKeepOthersMoves) {
    host->MoveBy(target, 3, 0, 0, 0.5f);
    // Both moves run at once with different lengths and curves. They sum to (3, 4, 0) only if each
    // adds its own increments; writing absolute positions would make one overwrite the other.
    host->MoveBy(target, 0, 4, 0, 0.25f, 0, 0, EaseAct::EaseSineInOut);
    app.RunSeconds(1, dt);
    Near(target->transform().localPosition(), {3, 4, 0});
    // A jump returns to its line and lands on the offset.
    float peak = 0;
    host->JumpBy(target, 1, 0, 0, 2, 0.5f);
    // Forty frames are about 0.67 s, enough for the jump of 0.5 s. It starts at y = 4, so a height
    // of 2 peaks near 6.
    for (int i = 0; i < 40; ++i) {
        app.Frame(dt);
        peak = std::max(peak, target->transform().localPosition().y);
    }
    Near(target->transform().localPosition(), {4, 4, 0});
    EXPECT_NEAR(peak, 6, 0.05f);
}

// The plain difference from 350 to 10 is -340, while the short way is +20. The angle therefore
// ends at 370 and is not wrapped back to 10.
TEST_F(Actions, RotateToTakesTheShortWay) {
    target->transform().SetLocalEulerAngles({0, 350, 0});
    float minY = 999;
    host->RotateTo(target, 0, 10, 0, 0.5f);
    for (int i = 0; i < 40; ++i) {
        app.Frame(dt);
        minY = std::min(minY, target->transform().localEulerAngles().y);
    }
    EXPECT_NEAR(target->transform().localEulerAngles().y, 370, 1e-3f) << "350 + 20";
    EXPECT_GE(minY, 350) << "it never swings back through 180";
}

TEST_F(Actions, SameTagReplacesRegistrationAndStopHitsOnlyTheSecond) {
    target->transform().SetLocalPosition({0, 0, 0});
    GameObject* other = GameObject::Create("other");
    // Tags are unique per object, so tag 5 on the target and tag 5 on the other object do not
    // clash.
    host->MoveTo(target, 10, 0, 0, 1, 0, 5);
    host->MoveTo(other, 10, 0, 0, 1, 0, 5);
    host->ScaleTo(target, 3, 3, 3, 1, 0, 5);  // takes tag 5 on target from the move
    app.RunSeconds(0.2f, dt);
    MyAction::StopAction(5, target);
    // Together with the first 0.2 s this outlasts the duration of 1 s, so whatever was not stopped
    // has reached its end.
    app.RunSeconds(1.2f, dt);
    EXPECT_FLOAT_EQ(target->transform().localPosition().x, 10) << "the replaced move still runs";
    EXPECT_LT(target->transform().localScale().x, 3) << "the scale was stopped";
    EXPECT_FLOAT_EQ(other->transform().localPosition().x, 10);
}

TEST_F(Actions, StopAllForgetsWithoutStopping) {
    host->MoveTo(target, 10, 0, 0, 0.5f, 0, 9);
    MyAction::StopAllAction();
    EXPECT_TRUE(MyAction::m_gameObject.empty());
    MyAction::StopAction(9, target);  // nothing registered any more
    app.RunSeconds(0.7f, dt);
    EXPECT_FLOAT_EQ(target->transform().localPosition().x, 10);
}

TEST_F(Actions, MissingOrInactiveTargetsCompleteAtTheNextStep) {
    int completions = 0;
    // Each action keeps its own copy of this lambda, but the copies share the captured counter.
    auto count = [&](float p, int, GameObject*, bool c) {
        if (c && p == 1) ++completions;
    };
    EXPECT_EQ(host->MoveTo(nullptr, 1, 1, 1, 1), 0) << "a move of nothing starts nothing";
    target->SetActive(false);
    host->MoveBy(target, 1, 0, 0, 1, 0, 0, EaseAct::none, count);
    host->FadeTo(target, 0, 1, 0, 0, EaseAct::none, count);  // no colour-bearing part
    GameObject* doomed = GameObject::Create("doomed");
    host->ScaleTo(doomed, 2, 2, 2, 1, 0, 0, EaseAct::none, count);
    // The object goes away after its action has started but before the first step, so the running
    // action has to notice that itself.
    Destroy(doomed);
    app.RunFrames(2, dt);
    // One completion each for the inactive target, the target without a colour and the destroyed
    // one.
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(target->transform().localPosition(), (Vector3{}));
    EXPECT_TRUE(MyAction::m_gameObject.empty());
}

TEST_F(Actions, EndSilentlyWithTheirHost) {
    int calls = 0;
    host->MoveTo(target, 10, 0, 0, 1, 0, 0, EaseAct::none, [&](float, int, GameObject*, bool) { ++calls; });
    app.RunFrames(5, dt);
    int before = calls;
    host->SetEnabled(false);
    // Twice the action's duration, so a routine that had survived would have completed by now.
    app.RunSeconds(2, dt);
    EXPECT_EQ(calls, before) << "no completion callback when the host stops";
    EXPECT_LT(target->transform().localPosition().x, 10);
}

TEST_F(Actions, TintAndFadePickTheirColourPart) {
    auto* img = target->AddComponent<Image>();
    img->color = {1, 1, 1, 1};
    // The last two numbers are the target alpha of 0.5 and the duration of 0.2 s.
    host->TintTo(target, 1, 0, 0, 0.5f, 0.2f);
    app.RunSeconds(0.3f, dt);
    EXPECT_EQ(img->color, (Color{1, 0, 0, 0.5f}));

    // A sprite renderer takes the writes when present; fades touch only alpha.
    auto* sr = target->AddComponent<SpriteRenderer>();
    sr->color = {0, 1, 0, 1};
    host->FadeBy(target, -0.25f, 0.2f);
    app.RunSeconds(0.3f, dt);
    // The start was read from the image (the last found), so alpha = 0.5 - 0.25.
    EXPECT_EQ(sr->color, (Color{0, 1, 0, 0.25f}));

    // The text mesh is used by FadeTo only.
    GameObject* label = GameObject::Create("label");
    auto* tm = label->AddComponent<TextMesh>();
    int done = 0;
    host->FadeTo(label, 0, 0.2f, 0, 0, EaseAct::none, [&](float, int, GameObject*, bool c) { done += c; });
    host->TintTo(label, 0, 0, 0, 1, 0.2f, 0, 0, EaseAct::none,
                 [&](float, int, GameObject*, bool c) { done += c; });
    app.RunSeconds(0.3f, dt);
    EXPECT_EQ(done, 2);
    // Only alpha changed, so the fade wrote here and the tint did not; a tint would have left
    // black. The tint still completes, which is why two completions are expected.
    EXPECT_EQ(tm->color, (Color{1, 1, 1, 0}));
}

TEST_F(Actions, RelativeKindsAndJumpToLandWhereTheyShould) {
    target->transform().SetLocalPosition({1, 2, 3});
    target->transform().SetLocalEulerAngles({0, 0, 30});
    target->transform().SetLocalScale({1, 2, 1});
    auto* img = target->AddComponent<Image>();
    img->color = {1, 1, 1, 1};
    float peak = 0;
    host->JumpTo(target, 5, 2, -1, 3, 0.5f);  // from (1, 2, 3): an arc of 3 over the offset (4, 0, -4)
    // These run together with the jump on one object. Each gets its own automatic tag, so none
    // takes over another's registration.
    host->RotateBy(target, 0, 0, 90, 0.5f);
    host->ScaleBy(target, 0.5f, -0.5f, 0, 0.5f, 0, 0, EaseAct::EaseBackOut);
    host->TintBy(target, -0.5f, 0, -1, -0.25f, 0.5f);
    for (int i = 0; i < 45; ++i) {
        app.Frame(dt);
        peak = std::max(peak, target->transform().localPosition().y);
    }
    Near(target->transform().localPosition(), {5, 2, -1});
    EXPECT_NEAR(peak, 5, 0.05f) << "the arc's top is the height above the line";
    EXPECT_NEAR(target->transform().localEulerAngles().z, 120, 1e-3f);
    // EaseBackOut overshoots on the way but ends at 1, so the offsets land exactly: 1 + 0.5 and 2
    // - 0.5.
    Near(target->transform().localScale(), {1.5f, 1.5f, 1});
    EXPECT_EQ(img->color, (Color{0.5f, 1, 0, 0.75f}));
}

// A completion callback that goes on with the same tag keeps that tag reachable.
TEST_F(Actions, ChainedActionUnderTheSameTagStaysStoppable) {
    // The callback registers the scale under tag 3 while the move is finishing. The move's own
    // cleanup must then leave that entry alone, which is why RemoveKey compares the routine id.
    host->MoveTo(target, 4, 0, 0, 0.2f, 0, 3, EaseAct::none, [&](float, int tag, GameObject* g, bool done) {
        if (done) host->ScaleTo(g, 3, 3, 3, 1, 0, tag);
    });
    // The move ends after 0.2 s, which leaves the scale about 0.1 s into its duration of 1 s.
    app.RunSeconds(0.3f, dt);
    EXPECT_FLOAT_EQ(target->transform().localPosition().x, 4);
    ASSERT_EQ(MyAction::m_gameObject[target].count(3), 1u) << "the scale holds tag 3";
    MyAction::StopAction(3, target);
    const float stoppedAt = target->transform().localScale().x;
    app.RunSeconds(1.2f, dt);
    EXPECT_FLOAT_EQ(target->transform().localScale().x, stoppedAt);
    EXPECT_LT(stoppedAt, 3);
    // The object's entry has to go with its last tag, or an empty inner map would remain.
    EXPECT_TRUE(MyAction::m_gameObject.empty());
}
