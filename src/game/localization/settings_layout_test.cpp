// The settings switches and the match screen's layout adapter, without the match: bands by aspect
// ratio, the see-through controls of the 16:9 band, a resize, and the switches saved under
// "gameSetting".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "game/core/global.h"
#include "game/localization/notice_logout.h"
#include "game/localization/resolution_caanvas.h"
#include "game/localization/setting_btn.h"
#include "game/localization/version_info.h"
#include "game/player/game_data.h"
#include "game/server/login_info.h"
#include "game/server/server_mgr.h"
#include "game/sound/sound_ui_test_support.h"

using namespace engine;

namespace {

// The table probes both sides of the lower edges: 1299x1000 gives 1.299 and stays in the 4:5 band,
// while 1300x1000 gives exactly 1.3 and moves to 4:3, so that limit belongs to the band above it.
// At the top, 2960x1440 is about 2.06 and still counts as 2:1, but 2.1 falls through to the
// authored layout.
TEST(ResolutionBand, FollowsTheRatioOfTheLongerSideToTheShorter) {
    struct Case {
        int w, h;
        ResolutionCaanvas::Band band;
    };
    const Case cases[] = {
        {1280, 1024, ResolutionCaanvas::kTablet4x5},  // 1.25
        {1299, 1000, ResolutionCaanvas::kTablet4x5},  // just under 1.3
        {1300, 1000, ResolutionCaanvas::kTablet4x3}, {1280, 960, ResolutionCaanvas::kTablet4x3},  // 4:3
        {960, 1280, ResolutionCaanvas::kTablet4x3},  // held upright: the same ratio
        {1420, 1000, ResolutionCaanvas::kTablet3x2}, {1500, 1000, ResolutionCaanvas::kTablet3x2},  // 3:2
        {1510, 1000, ResolutionCaanvas::kPhone16x9}, {1920, 1080, ResolutionCaanvas::kPhone16x9},  // 16:9
        {1800, 1000, ResolutionCaanvas::kPhone2x1},  {2160, 1080, ResolutionCaanvas::kPhone2x1},   // 2:1
        {2100, 1000, ResolutionCaanvas::kAuthored},                                                // 2.1
        {2340, 1080, ResolutionCaanvas::kAuthored},                                                // 19.5:9
        {2400, 1080, ResolutionCaanvas::kAuthored},                                                // 20:9
        {1600, 720, ResolutionCaanvas::kAuthored},                                                 // 20:9
        {2960, 1440, ResolutionCaanvas::kPhone2x1},                                                // 18.5:9
    };
    for (const Case& c : cases) {
        // RatioOf takes the sides in either order: 960x1280 gives 1280 / 960 = 1.33, the same as
        // 1280x960. The ratio goes into the failure text because a case close to a limit can't be
        // judged from its size alone.
        const float r = ResolutionCaanvas::RatioOf(c.w, c.h);
        EXPECT_EQ(ResolutionCaanvas::BandFor(r), c.band) << c.w << "x" << c.h << " r=" << r;
    }
    EXPECT_EQ(ResolutionCaanvas::RatioOf(0, 0), 1) << "a zero-sized window is not a division by zero";
}

class LayoutTest : public SoundUiTest {
protected:
    // Set the screen size before calling this: the tests read the band right after it returns. The
    // holder stays inactive while its fields are filled, so the adapter wakes with its scaler,
    // control groups and camera already in place, and the one frame at the end lets the first
    // layout run.
    ResolutionCaanvas* Build() {
        GameObject* h = GameObject::Create("ShotCanvas");
        h->SetActive(false);
        layout = h->AddComponent<ResolutionCaanvas>();
        layout->m_scaler = h->AddComponent<CanvasScaler>();
        // Walks over the addresses of the fixture's own pointers, so power, spin and menu are
        // created here and stay reachable for the alpha checks after being handed to the adapter.
        for (auto** g : {&power, &spin, &menu})
            *g = GameObject::Create("Part", &h->transform())->AddComponent<CanvasGroup>();
        layout->m_PowerGage = {power};
        layout->m_Spin = spin;
        layout->m_RightMenu = menu;
        GameObject* cam = GameObject::Create("Main Camera");
        // A quarter turn about the x axis points the camera straight down at the table, so its
        // height alone decides how much of the table fits in the view.
        cam->transform().SetRotation(Quaternion::Euler(90, 0, 0));
        layout->m_cam = cam->AddComponent<Camera>();
        layout->m_cam->fieldOfView = 40;
        h->SetActive(true);
        app.RunFrames(1);
        return layout;
    }
    ResolutionCaanvas* layout = nullptr;
    CanvasGroup *power = nullptr, *spin = nullptr, *menu = nullptr;
};

// The fresh layout shows the spin control at 0.3, but SetClickView(1) brings it back at 0.7, so
// the two states must not be merged into one value. SetClickView(0) is the aiming state, in which
// all three groups go to zero.
TEST_F(LayoutTest, SeeThroughControlsHideWhileAimingOnlyInTheSixteenByNineBand) {
    Screen::SetSize(1920, 1080);
    Build();
    ASSERT_EQ(layout->band(), ResolutionCaanvas::kPhone16x9);
    EXPECT_TRUE(layout->m_bMenuHideActive);
    EXPECT_FLOAT_EQ(power->alpha, 0.5f);
    EXPECT_FLOAT_EQ(spin->alpha, 0.3f);
    layout->SetClickView(0);
    EXPECT_EQ(power->alpha + spin->alpha + menu->alpha, 0) << "hidden while aiming";
    layout->SetClickView(1);
    EXPECT_FLOAT_EQ(power->alpha, 0.5f);
    EXPECT_FLOAT_EQ(spin->alpha, 0.7f);
    EXPECT_FLOAT_EQ(menu->alpha, 0.5f);

    // Every other band: opaque controls that SetClickView leaves alone.
    for (auto [w, h] : {std::pair{1280, 960}, {1500, 1000}, {2160, 1080}, {2400, 1080}}) {
        // The ratios are 1.33, 1.5, 2 and 2.22, one for each remaining kind of band tried here.
        // The first resize arrives with the alphas at 0.5, 0.7 and 0.5, so the rebuild itself has
        // to put them back to 1; a sum of 3 after SetClickView(0) shows that they are opaque and
        // were not hidden.
        Screen::SetSize(w, h);
        app.RunFrames(1);
        ASSERT_NE(layout->band(), ResolutionCaanvas::kPhone16x9) << w << "x" << h;
        EXPECT_FALSE(layout->m_bMenuHideActive);
        layout->SetClickView(0);
        EXPECT_EQ(power->alpha + spin->alpha + menu->alpha, 3) << w << "x" << h;
    }
}

TEST_F(LayoutTest, AResizeRebuildsTheLayoutForTheNewRatioAndReframesTheTable) {
    Screen::SetSize(2400, 1080);
    Build();
    ASSERT_EQ(layout->band(), ResolutionCaanvas::kAuthored);
    // Kept as a baseline, since the number of layouts done during start-up does not matter, only
    // that idle frames add none and a resize adds exactly one.
    const int built = layout->layoutCount();
    const Vector3 wide = layout->m_cam->transform().position();
    app.RunFrames(3);
    EXPECT_EQ(layout->layoutCount(), built) << "no rebuild while the size stays";

    Screen::SetSize(1280, 960);
    app.RunFrames(1);
    EXPECT_EQ(layout->layoutCount(), built + 1);
    EXPECT_EQ(layout->band(), ResolutionCaanvas::kTablet4x3);
    EXPECT_FLOAT_EQ(layout->m_scaler->matchWidthOrHeight, 0.6f);
    // The field of view is the same for both sizes, so fitting the table's length into a narrower
    // picture means moving the camera away from it, which for a camera looking down means a larger
    // y.
    const Vector3 tablet = layout->m_cam->transform().position();
    EXPECT_GT(tablet.y, wide.y) << "a narrower screen sees the table from higher up";

    // The table is framed in the free rectangle: its outline projects inside the screen, off the margins.
    const float scale = layout->m_scaler->ScaleFor(1280, 960);
    // The margins are in canvas units and the projected points in pixels, so they are multiplied
    // by the scaler's factor for 1280x960 before the two are compared.
    const auto m = ResolutionCaanvas::MarginsFor(layout->band());
    // The signs give the four corners of the table at the height of the rail top. The checks allow
    // half a pixel for rounding, because the framing may put a corner exactly on a margin.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            const Vector3 p = layout->m_cam->WorldToScreenPoint(
                {sx * layout->m_fTableHalfX, layout->m_fRailTopY, sz * layout->m_fTableHalfZ});
            EXPECT_GE(p.x, m.left * scale - 0.5f);
            EXPECT_LE(p.x, 1280 - m.right * scale + 0.5f);
            EXPECT_GE(p.y, m.bottom * scale - 0.5f);
            EXPECT_LE(p.y, 960 - m.top * scale + 0.5f);
        }
}

class SettingBtnTest : public SoundUiTest {
protected:
    void SetUp() override {
        SoundUiTest::SetUp();
        // The process id is part of the folder name, so test processes running side by side don't
        // overwrite each other's preferences.
        m_dir = std::filesystem::temp_directory_path() / ("settings-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        // The path must be set before LoadAll; otherwise the settings would come from whatever
        // preference file was in use before, and the tests count on the defaults of an empty
        // folder.
        Prefs::SetPath(m_dir / "prefs.json");
        GameData::LoadAll();
        // The scene's confirmation: what it was asked shows on it.
        GameObject* h = GameObject::Create("Notice_logout");
        h->SetActive(false);
        m_confirm = h->AddComponent<Notice_logout>();
        m_confirm->m_popup = &Element("Popup", {}, {10, 10})->gameObject();
        m_confirm->m_txt = Element("Text", {}, {10, 10})->gameObject().AddComponent<Text>();
        h->SetActive(true);
    }
    void TearDown() override {
        SoundUiTest::TearDown();
        std::filesystem::remove_all(m_dir);
        global::Reset();
    }
    // The index is set while the object is inactive because activation already draws the switch:
    // the tests read isOn() and the texts straight after this returns. No button is assigned, so
    // the tests call Click() themselves.
    SettingBtn* Switch(int index) {
        GameObject* h = GameObject::Create("Switch");
        h->SetActive(false);
        auto* b = h->AddComponent<SettingBtn>();
        b->m_iIndex = index;
        for (auto*& img : b->m_back) img = ImageAt("Part", {}, {10, 10});
        for (auto*& t : b->m_txt) t = Element("Text", {}, {10, 10})->gameObject().AddComponent<Text>();
        h->SetActive(true);
        return b;
    }
    // The server client is created once and reused afterwards. The next line uses Instance at
    // once, so it has to be registered as soon as the component is added, without waiting for a
    // frame. A switch that already exists is redrawn by calling Show() after this.
    void SignedInAs(int64_t stat, const std::string& email) {
        if (!ServerMgr::Instance) GameObject::Create("ServerMgr")->AddComponent<ServerMgr>();
        ServerMgr::Instance->m_login.iStat = stat;
        ServerMgr::Instance->m_login.email = email;
    }
    std::filesystem::path m_dir;
    Notice_logout* m_confirm = nullptr;
};

// Each pass turns its setting off and on again, so the next switch starts from on as well. The
// reload after a click replaces what is in memory by what was stored, which is what separates a
// saved flip from one that only changed the picture.
TEST_F(SettingBtnTest, SoundVoiceAndVibrationFlipSaveAndRedraw) {
    for (int index : {SettingBtn::kSound, SettingBtn::kVoice, SettingBtn::kVibration}) {
        SettingBtn* b = Switch(index);
        auto flag = [index](const GameSetting& s) {
            return index == 0 ? s.bSound : index == 1 ? s.bVoice : s.bVivration;
        };
        ASSERT_TRUE(b->isOn()) << index;
        EXPECT_EQ(b->m_txt[1]->text, "ON");
        b->Click();
        EXPECT_FALSE(b->isOn()) << index;
        EXPECT_EQ(b->m_txt[1]->text, "OFF");
        EXPECT_EQ(b->m_back[0]->color, Color(1, 0, 0, 1));
        EXPECT_EQ(b->m_txt[0]->color, Color::white());
        // Saved: a fresh load from the preference file reads it back.
        Prefs::SetPath(m_dir / "prefs.json");
        GameData::LoadAll();
        EXPECT_FALSE(flag(GameSetting::current)) << index;
        b->Click();
        EXPECT_EQ(b->m_back[0]->color, Color(0, 1, 0.15686275f, 1));
        GameData::LoadAll();
        EXPECT_TRUE(flag(GameSetting::current)) << index;
    }
    // None of the six clicks opened the confirmation; of the four switches, only the account one
    // asks a question.
    EXPECT_FALSE(m_confirm->Visible());
}

// Clicking never flips the account switch directly: it shows the log-in state, so it stays off for
// a guest and stays on for an account while the log-out question is still open. Texts appear as
// their language keys.
TEST_F(SettingBtnTest, AccountSwitchOffersAGuestTheLogInAndAsksAnAccountBeforeLoggingOut) {
    SignedInAs(LoginStat::Guest, "");
    SettingBtn* b = Switch(SettingBtn::kAccount);
    EXPECT_FALSE(b->isOn());
    EXPECT_EQ(b->m_txt[0]->text, "Guest\nSIGN_CHAIN");
    b->Click();
    EXPECT_FALSE(b->isOn());
    EXPECT_FALSE(GameSetting::current.bLogin);
    EXPECT_FALSE(m_confirm->Visible()) << "a guest is offered the log-in choice, not the log-out question";

    SignedInAs(LoginStat::Email, "kim@example.com");
    b->Show();
    EXPECT_TRUE(b->isOn());
    EXPECT_EQ(b->m_txt[0]->text, "LOGINED\nkim@example.com");
    b->Click();
    EXPECT_TRUE(b->isOn());
    ASSERT_TRUE(m_confirm->Visible());
    EXPECT_EQ(m_confirm->m_txt->text, "LOGOUT_QUESTION");
    EXPECT_EQ(m_confirm->m_iType, Notice_logout::kLogout);
    // Loading again drops the value held in memory, so bLogin can only be true here if it reached
    // the preference file.
    GameData::LoadAll();
    EXPECT_TRUE(GameSetting::current.bLogin) << "saved";

    EXPECT_EQ(SettingBtn::AccountText(LoginStat::Apple, ""), "LOGINED\nApple");
    EXPECT_EQ(SettingBtn::AccountText(LoginStat::Google, ""), "LOGINED\nGoogle");
    // An unconfirmed address gives no caption at all, even though an address is passed in.
    EXPECT_EQ(SettingBtn::AccountText(LoginStat::EmailUnconfirmed, "x@y"), "");
}

// The label needs its text assigned before activation, and the version is read after one frame has
// run.
TEST_F(SettingBtnTest, VersionLabelShowsTheAppVersion) {
    GameObject* h = GameObject::Create("Version");
    h->SetActive(false);
    auto* t = Element("Text", {}, {10, 10})->gameObject().AddComponent<Text>();
    h->AddComponent<VersionInfo>()->m_txt = t;
    h->SetActive(true);
    app.RunFrames(1);
    EXPECT_EQ(t->text, "version " + global::AppVersion);
}

}  // namespace
