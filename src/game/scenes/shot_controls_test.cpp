// The shot controls on the match screen, driven with pointer events as a player would: the power
// slider, the elevation and push gauges, the spin pad, and aiming by drag over the table.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/physics/angle_gage.h"
#include "game/physics/my_slider.h"
#include "game/physics/power_controll.h"
#include "game/physics/push_gage.h"
#include "game/physics/spin_ui.h"
#include "game/scenes/match_test_support.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Adds the four controls to the opened match and helpers that work from their laid-out rectangles,
// so the tests still press the right place if a control is moved.
class ControlsTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        Open();
        slider = MySlider::Instance;
        angle = AngleGage::Instance;
        push = PushGage::Instance;
        spin = SpinUI::Instance;
        // Checked here because the tests use these pointers without looking.
        ASSERT_TRUE(slider && angle && push && spin);
    }
    engine::RectTransform* Rt(engine::Component* c) { return c->GetComponent<engine::RectTransform>(); }
    // The screen point at fraction f down the power track (0 its top).
    Vector2 PowerAt(float f) {
        // Corners are read only after a forced layout, as they could be stale otherwise. They run
        // from bottom left clockwise, so c[1].y is the top and c[0].y the bottom; f = 0.25 is a
        // quarter of the height below the top.
        engine::Canvas::ForceUpdateCanvases();
        auto c = Rt(slider)->GetWorldCorners();
        return {(c[0].x + c[2].x) / 2, c[1].y - f * (c[1].y - c[0].y)};
    }
    // Pull the slider from its top to fraction f and let go.
    void Pull(float f) {
        Press(PowerAt(0));
        // A stop halfway makes this a drag with several moves, as a finger would send.
        MoveTo(PowerAt(f * 0.5f));
        MoveTo(PowerAt(f));
        Release(PowerAt(f));
    }
    MySlider* slider = nullptr;
    AngleGage* angle = nullptr;
    PushGage* push = nullptr;
    SpinUI* spin = nullptr;
};

TEST_F(ControlsTest, ControlsSitWhereALandscapePhoneGameHasThem) {
    const Vector2 power = ScreenOf(Rt(slider)), pad = ScreenOf(Rt(spin)), a = ScreenOf(Rt(angle)),
                  p = ScreenOf(Rt(push)), t = ScreenOf(cue->m_thick->GetComponent<engine::RectTransform>());
    // The numbers belong to a screen 2400 wide, with its middle at 1200, and y growing upwards.
    EXPECT_GT(power.x, 2200);                             // right edge
    EXPECT_NEAR(power.y, 540, 60);                        // along it
    EXPECT_TRUE(a.x < 400 && a.y < 500);                  // bottom left
    EXPECT_TRUE(pad.x < 400 && pad.y > 550);              // above the gauges, clear of the table
    EXPECT_TRUE(p.x < 500 && p.x > a.x);                  // beside it
    EXPECT_TRUE(std::fabs(t.x - 1200) < 1 && t.y > 850);  // top centre
}

TEST_F(ControlsTest, DragToAimThenPullAndReleaseStrikesTheCueBallAlongTheAim) {
    // The other balls go far from the cue ball, so that neither the guide line nor the stroke
    // meets one.
    Place(1, 100, 10);
    Place(2, 100, -10);
    app.RunFrames(1);
    cue->FindRedBall(&ball[0]->transform(), nullptr);
    Aim(0);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    // Put the finger behind the ball (towards -x) and swing it round to behind-and-below (+z seen from
    // above): the cue follows the finger, the aim turns with it.
    const Vector3 b = ball[0]->Position();
    auto screen = [&](Vector3 w) {
        const Vector3 s = cam->WorldToScreenPoint(w);
        return Vector2{s.x, s.y};
    };
    const float before = cue->CurrentAngle;
    Press(screen(b + Vector3{-3, 0, 0}));
    MoveTo(screen(b + Vector3{-3, 0, -1.5f}));
    MoveTo(screen(b + Vector3{-3, 0, -3}));
    Release(screen(b + Vector3{-3, 0, -3}));
    // The finger goes from straight behind the ball, (-3, 0), to the diagonal (-3, -3), a swing of
    // 45 degrees. remainder brings the difference into -180..180, so crossing the 0/360 seam does
    // not spoil it.
    EXPECT_NEAR(std::remainder(cue->CurrentAngle - before, 360.0f), -45, 0.5f);
    const Vector3 aim = cue->AimDirection();
    // The aim points away from the finger: with the finger at (-3, -3) it is (1, 1) scaled to
    // length one, about 0.707 each.
    EXPECT_NEAR(aim.x, std::sqrt(0.5f), 0.01f);
    EXPECT_NEAR(aim.z, std::sqrt(0.5f), 0.01f);
    EXPECT_EQ(cue->cueBallSimpleLine->positionCount(), 2);  // the guide followed

    Pull(0.5f);
    EXPECT_EQ(Strokes(), 1);
    // Half the track gives 4.5, so a full pull would be 9; the other force checks in these tests
    // use the same scale.
    EXPECT_NEAR(cue->Cueforce, 4.5f, 0.1f);
    app.RunFrames(1);  // the impulse lands a frame after the stroke
    const Vector3 v = ball[0]->Velocity();
    EXPECT_NEAR(Vector3::Dot(v.Normalized(), aim), 1, 0.01f);
    // Speed times mass is the impulse the ball really received. It is allowed to differ from the
    // cue force by 15 per cent.
    EXPECT_NEAR(v.Magnitude() * ball[0]->Mass, cue->Cueforce, 0.15f * cue->Cueforce);
    // The slider goes back to zero by itself and the controls are disarmed while the balls run.
    app.RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_FALSE(slider->m_bReady);
    ASSERT_TRUE(WaitTurn());
    EXPECT_TRUE(slider->m_bReady);
}

TEST_F(ControlsTest, ReleasingAtZeroOrAfterATimeOutMakesNoStroke) {
    Press(PowerAt(0));
    Release(PowerAt(0));
    EXPECT_EQ(Strokes(), 0);
    EXPECT_FLOAT_EQ(slider->value(), 0);

    // The flag is global and outlives the test, so it is put back below before anything else is
    // tried.
    global::bTimeOut = true;
    Pull(0.6f);
    EXPECT_EQ(Strokes(), 0);
    global::bTimeOut = false;

    slider->TimeOutReset();
    EXPECT_FALSE(slider->m_bReady);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    // The flag is already clear here, so it is the disarmed slider alone that stops this pull.
    Pull(0.6f);
    EXPECT_EQ(Strokes(), 0);
    EXPECT_FLOAT_EQ(slider->value(), 0);
}

TEST_F(ControlsTest, OnePerCentIsAStrokeOfOnePerCent) {
    // The value is set directly because one per cent of the track is too fine to hit reliably with
    // a pointer. No drag event follows, so CueMove is called by hand with the same fraction; 0.01
    // of 9 is the 0.09 expected below.
    slider->SetValue(slider->m_fWidth * 0.01f);
    cue->CueMove(slider->percent());
    engine::PointerEventData e;
    slider->OnPointerUp(e);
    EXPECT_EQ(Strokes(), 1);
    EXPECT_NEAR(cue->Cueforce, 0.09f, 1e-5f);
    EXPECT_EQ(slider->m_txt->text, "1%");
}

TEST_F(ControlsTest, TheFillTurnsFromYellowToRed) {
    // Green falls from 210 to 0 while red ends full, which is what turns yellow into red.
    EXPECT_NEAR(MySlider::FillColor(0).g, 210 / 255.0f, 1e-3f);
    EXPECT_NEAR(MySlider::FillColor(1).r, 1, 1e-6f);
    EXPECT_NEAR(MySlider::FillColor(1).g, 0, 1e-6f);
}

TEST_F(ControlsTest, ElevationStopsAtNinetyAndTheCueGetsTheExactAngle) {
    engine::Canvas::ForceUpdateCanvases();
    auto c = Rt(angle)->GetWorldCorners();
    const float x = (c[0].x + c[2].x) / 2;
    Press({x, c[1].y});
    EXPECT_EQ(angle->m_txt->text, "90˚");
    // 200 above the top of the gauge: the angle must stay at 90 and not follow the finger.
    MoveTo({x, c[1].y + 200});
    EXPECT_FLOAT_EQ(angle->angle(), 90);
    EXPECT_TRUE(angle->m_InfoBox->activeSelf());
    Release({x, c[1].y + 200});
    EXPECT_FALSE(angle->m_InfoBox->activeSelf());

    // The label shows whole degrees while the cue is tilted by the full 45.3; reading the angle
    // back from the text would lose the fraction.
    angle->SetValue(angle->m_fWidth * 45.3f / 90);
    EXPECT_EQ(angle->m_txt->text, "45˚");
    EXPECT_NEAR(cue->CueAngle->localRotation().x, engine::Quaternion::Euler(-45.3f, 0, 0).x, 1e-5f);
    // Raising the event directly tests the reset without having to play a stroke.
    gm->OnEndTurn.Invoke();
    EXPECT_FLOAT_EQ(angle->angle(), 0);
}

TEST_F(ControlsTest, PushIsNeutralAtHalfLengthAndAfterEveryReset) {
    EXPECT_EQ(push->m_iValue, 50);  // 69 of 139 at the start
    // Half the gauge must read exactly 50, the same value as the default push of a scripted
    // stroke, and one unit more already reads 51.
    push->SetValue(PushGage::kLength / 2);
    EXPECT_EQ(push->m_iValue, 50);
    push->SetValue(PushGage::kLength / 2 + 1);
    EXPECT_EQ(push->m_iValue, 51);
    EXPECT_EQ(push->m_txt->text, "51%");
    gm->OnEndTurn.Invoke();
    EXPECT_EQ(push->m_iValue, 50);
    // The ball's stroke shaping reads the gauge.
    push->SetValue(0);
    EXPECT_EQ(push->m_iValue, 0);
}

TEST_F(ControlsTest, GaugesIgnoreInputWhenNotReady) {
    angle->m_bReady = false;
    engine::Canvas::ForceUpdateCanvases();
    auto c = Rt(angle)->GetWorldCorners();
    Press({(c[0].x + c[2].x) / 2, c[1].y});
    EXPECT_FLOAT_EQ(angle->angle(), 0);
    EXPECT_FALSE(angle->m_InfoBox->activeSelf());
    // The press is finished even though it was ignored, so no pointer is left held down.
    Release({(c[0].x + c[2].x) / 2, c[1].y});
}

TEST_F(ControlsTest, SpinSaturatesAThirdOfThePadOutAndTheLeverStopsAtThirtyFivePerCent) {
    engine::RectTransform* pad = Rt(spin);
    const Vector2 centre = ScreenOf(pad);
    const Vector2 S = pad->sizeDelta;
    // 0.45 of the width is still on the pad, whose edge is at 0.5, but beyond both limits: the
    // input is full from a third outwards and the lever stops at 0.35.
    Press(centre + Vector2{S.x * 0.45f, 0});
    EXPECT_TRUE(spin->bigSpin->activeSelf());
    EXPECT_NEAR(spin->inputVector.x, 1, 1e-4f);
    EXPECT_NEAR(spin->inputVector.y, 0, 1e-4f);
    EXPECT_NEAR(spin->lever->anchoredPosition.x, 0.35f * S.x, 1e-3f);
    // The cue takes up the spin on a frame update, not in the pointer event. It shifts to the
    // negative side for a positive input.
    app.RunFrames(1);
    EXPECT_NEAR(cue->CueSpin->localPosition().x, -0.08f, 1e-5f);
    // A sixth of the height is half of the third at which the input is full, hence 0.5.
    MoveTo(centre + Vector2{0, S.y / 6});
    EXPECT_NEAR(spin->inputVector.y, 0.5f, 1e-3f);
    Release(centre + Vector2{0, S.y / 6});
    EXPECT_FALSE(spin->bigSpin->activeSelf());
    EXPECT_FALSE(spin->isInput);
    gm->OnEndTurn.Invoke();
    EXPECT_EQ(spin->lever->anchoredPosition.x, 0);
    EXPECT_EQ(spin->inputVector.Magnitude(), 0);
    // Diagonal beyond the disc: a unit vector in that direction.
    const Vector2 q = SpinUI::InputFor({S.x, S.y}, S);
    EXPECT_NEAR(q.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(q.Magnitude(), 1, 1e-5f);
}

TEST_F(ControlsTest, APressOnAControlDoesNotTurnTheCue) {
    const float before = cue->CurrentAngle;
    const Vector2 pad = ScreenOf(Rt(spin));
    Press(pad);
    // The finger wanders 100 up from where it began. What counts is where the press started, so
    // the drag must not turn into aiming.
    MoveTo(pad + Vector2{0, 100});
    Release(pad + Vector2{0, 100});
    EXPECT_FALSE(cue->isMoving);
    EXPECT_FLOAT_EQ(cue->CurrentAngle, before);
}

TEST_F(ControlsTest, ThePlainPowerSliderShootsOnReleaseOnlyAboveZero) {
    engine::GameObject* go = engine::GameObject::Create("PowerControll");
    go->AddComponent<engine::RectTransform>();
    auto* plain = go->AddComponent<engine::Slider>();
    auto* power = go->AddComponent<PowerControll>();
    // The pointers are set before the first frame runs, when the component begins to use them.
    power->m_slider = plain;
    power->m_txt = go->AddComponent<engine::Text>();
    app.RunFrames(1);
    EXPECT_EQ(power->m_txt->text, "0%");
    Press({1200, 600});
    // The press is not on the slider, so its value is set by hand; the move that follows makes the
    // component read it. 0.4 of 9 gives the 3.6 below.
    plain->SetValue(0.4f);
    MoveTo({1200, 600});
    EXPECT_EQ(power->m_txt->text, "40%");
    EXPECT_NEAR(cue->Cueforce, 3.6f, 1e-5f);
    Release({1200, 600});
    EXPECT_EQ(Strokes(), 1);
    EXPECT_EQ(plain->value(), 0);
    // Waiting for the next turn leaves the zero value as the only reason for the second release to
    // make no stroke; with balls still running the check would prove nothing.
    ASSERT_TRUE(WaitTurn());
    Press({1200, 600});
    Release({1200, 600});
    EXPECT_EQ(Strokes(), 1);  // released at zero
}

}  // namespace
