/*
 * Presses and releases buttons through the pointer handlers and checks their scale, then clicks
 * them and checks what reached the test's audio device. The fixture creates the sound service, and
 * MakeButton builds a button with the chosen feedback component, leaving the Button in m_button.
 * Tests run a frame after building so that Start has captured the scale and subscribed.
 */
#include "game/sound/button_click.h"

#include "engine/ui/image.h"
#include "game/sound/global_sound.h"
#include "game/sound/sound_test_support.h"

using engine::GameObject;
using engine::Vector3;
using Paths = std::vector<std::string>;

namespace {
class ButtonClickTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        GameObject::Create("GlobalSound")->AddComponent<GlobalSound>();
    }
    template <class Feedback = ButtonClick>
    Feedback* MakeButton(Vector3 scale = {1, 1, 1}) {
        GameObject* go = GameObject::Create("button");
        go->transform().SetLocalScale(scale);
        go->AddComponent<engine::Image>();
        // Added before the feedback component, whose Start looks it up on the same object. Each
        // call overwrites m_button, so a test with several buttons must copy it in between.
        m_button = go->AddComponent<engine::Button>();
        auto* f = go->AddComponent<Feedback>();
        return f;
    }
    static void ExpectScale(const GameObject& go, Vector3 want) {
        Vector3 s = go.transform().localScale();
        EXPECT_NEAR(s.x, want.x, 1e-4f);
        EXPECT_NEAR(s.y, want.y, 1e-4f);
        EXPECT_NEAR(s.z, want.z, 1e-4f);
    }
    engine::Button* m_button = nullptr;
    engine::PointerEventData m_pointer;
};
}  // namespace

TEST_F(ButtonClickTest, PressShrinksAndSpringsBackMirroredOrNot) {
    // The mirrored x goes from -1 to -0.9, towards zero, while the y of 0.5 shrinks to 0.4.
    for (Vector3 scale : {Vector3{1, 1, 1}, Vector3{-1, 1, 1}, Vector3{2, 0.5f, 1}}) {
        SCOPED_TRACE(scale.x);
        ButtonClick* b = MakeButton(scale);
        app.RunFrames(1);
        b->OnPointerDown(m_pointer);
        ExpectScale(b->gameObject(),
                    {scale.x >= 0 ? scale.x - 0.1f : scale.x + 0.1f, scale.y - 0.1f, scale.z - 0.1f});
        app.RunFrames(3);
        EXPECT_NE(b->transform().localScale().y, scale.y - 0.1f) << "on its way back";
        // Longer than the 0.2 s spring, so it has finished by the check.
        app.RunSeconds(0.25f);
        ExpectScale(b->gameObject(), scale);
    }
}

TEST_F(ButtonClickTest, ReleaseSnapsBackAndStopsTheSpring) {
    ButtonClick* b = MakeButton({1.5f, 1.5f, 1});
    app.RunFrames(1);
    b->OnPointerDown(m_pointer);
    app.RunFrames(4);  // mid-spring, overshooting on the way
    b->OnPointerUp(m_pointer);
    ExpectScale(b->gameObject(), {1.5f, 1.5f, 1});
    // A scale the spring would not produce: had it survived the release, it would have pulled this
    // back to 1.5 within the 0.3 s.
    b->transform().SetLocalScale({3, 3, 3});
    app.RunSeconds(0.3f);
    ExpectScale(b->gameObject(), {3, 3, 3});  // nothing animates it any more
}

TEST_F(ButtonClickTest, WithoutAnimationTheScaleStays) {
    ButtonClick* b = MakeButton();
    b->bDisableAnimation = true;
    app.RunFrames(1);
    b->OnPointerDown(m_pointer);
    ExpectScale(b->gameObject(), {1, 1, 1});
    b->OnPointerUp(m_pointer);
    ExpectScale(b->gameObject(), {1, 1, 1});
}

TEST_F(ButtonClickTest, ClickSounds) {
    MakeButton();
    engine::Button* plain = m_button;
    ButtonClick* silent = MakeButton();
    // Set before the first frame, because Start reads bNoSound once.
    silent->bNoSound = true;
    engine::Button* quiet = m_button;
    auto* coin = MakeButton<ButtonClickSound>();
    coin->snd = SNDUI::COIN_ROLL;
    engine::Button* coinButton = m_button;
    app.RunFrames(1);

    plain->Press();
    quiet->Press();
    // The volume is read before Played, which empties the record; the later count of 1 relies on
    // that.
    ASSERT_EQ(m_device->plays().size(), 1u);
    EXPECT_FLOAT_EQ(m_device->plays()[0].volume, 0.5f);
    EXPECT_EQ(Played(), Paths{"sound/click3"});

    coinButton->Press();
    coinButton->Press();  // within 0.1 s: the pending one stands
    EXPECT_EQ(Played(), Paths{});
    app.RunSeconds(0.15f);
    ASSERT_EQ(m_device->plays().size(), 1u);
    EXPECT_FLOAT_EQ(m_device->plays()[0].volume, 1.0f);
    EXPECT_EQ(Played(), Paths{"sound/coin_get"});
}
