// The match screen at the aspect ratios players bring: the band chosen, no opaque control over the
// rails, their diamonds or the cloth, and the hold-to-fine-aim buttons turning the cue.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/localization/resolution_caanvas.h"
#include "game/localization/sensitive_mgr.h"
#include "game/scenes/desktop_aim.h"
#include "game/scenes/match_hud.h"
#include "game/scenes/match_test_support.h"

using namespace engine;

namespace {

// Opens the real match scene at a chosen window size and measures what ends up on the screen, in
// pixels.
class MatchLayoutTest : public MatchTest {
protected:
    // The size is set before the load, so the layout is worked out for it from the beginning.
    // Waiting for the first turn, for 600 frames at most, makes sure the controls of a running
    // match are up. A failed assertion here ends this helper, not the test that called it.
    void OpenWithHud(int w, int h) {
        Screen::SetSize(w, h);
        RegisterRefereeMatchScene();
        SceneManager::LoadScene("Game");
        ASSERT_TRUE(app.RunUntil(
            [] { return GameManager::Instance && GameManager::Instance->m_iTurnsStarted > 0; }, 600));
        app.RunFrames(2);
        // Brings the rectangles up to date, because the tests read corners straight afterwards
        // without another frame.
        Canvas::ForceUpdateCanvases();
    }
    // The table's outline, rails included, in screen pixels.
    static Rect TableOnScreen() {
        ResolutionCaanvas* l = ResolutionCaanvas::Instance;
        // The bounds start inside out, so the first corner replaces them whatever its value.
        // Taking the extremes of all four corners gives the enclosing box even where perspective
        // makes one long side wider than the other.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const Vector3 p = l->m_cam->WorldToScreenPoint(
                    {sx * l->m_fTableHalfX, l->m_fRailTopY, sz * l->m_fTableHalfZ});
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
                y1 = std::max(y1, p.y);
            }
        return Rect{x0, y0, x1 - x0, y1 - y0};
    }
};

// Runs the whole scene once per window size and compares the table's box with every image that is
// drawn nearly solid.
TEST_F(MatchLayoutTest, NoOpaqueControlCoversTheTableInAnyBand) {
    struct Case {
        int w, h;
        ResolutionCaanvas::Band band;
    };
    // The ratios rise from 1.25 to 2.22. The last two sizes share the ratio 20:9 at different
    // resolutions and must land in the same band, so the choice cannot hang on the pixel count.
    const Case cases[] = {
        {1280, 1024, ResolutionCaanvas::kTablet4x5}, {1280, 960, ResolutionCaanvas::kTablet4x3},
        {1500, 1000, ResolutionCaanvas::kTablet3x2}, {1920, 1080, ResolutionCaanvas::kPhone16x9},
        {2960, 1440, ResolutionCaanvas::kPhone2x1},  {1600, 720, ResolutionCaanvas::kAuthored},
        {2400, 1080, ResolutionCaanvas::kAuthored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        OpenWithHud(c.w, c.h);
        ASSERT_NE(ResolutionCaanvas::Instance, nullptr);
        // An assertion and not an expectation, because the margins read below belong to the band.
        ASSERT_EQ(ResolutionCaanvas::Instance->band(), c.band);
        const Rect table = TableOnScreen();
        EXPECT_GE(table.x, 0);
        EXPECT_GE(table.y, 0);
        EXPECT_LE(table.x + table.width, static_cast<float>(c.w));
        EXPECT_LE(table.y + table.height, static_cast<float>(c.h));
        // It fills the space the controls leave along one side at least.
        const ResolutionCaanvas& l = *ResolutionCaanvas::Instance;
        // Margins are in canvas units and the table is in pixels. At a scale of 0.5, for instance,
        // margins of 400 in total take 200 pixels off the width.
        const float scale = l.m_scaler->ScaleFor(static_cast<float>(c.w), static_cast<float>(c.h));
        const auto m = ResolutionCaanvas::MarginsFor(l.band());
        const float freeW = static_cast<float>(c.w) - (m.left + m.right) * scale;
        const float freeH = static_cast<float>(c.h) - (m.top + m.bottom) * scale;
        // The table keeps its proportions, so it can fill the free space in one direction only;
        // either will do, with 5 percent to spare.
        EXPECT_TRUE(table.width > 0.95f * freeW || table.height > 0.95f * freeH)
            << table.width << " x " << table.height << " in " << freeW << " x " << freeH;

        // Counts the images really compared, since the loop would also pass if it found none.
        int checked = 0;
        for (Canvas* canvas : Canvas::RootCanvases())
            VisitGraphics(*canvas, [&](Graphic& g, const Rect*) {
                // Texts and other graphics are passed over, and so are images below an alpha of
                // 0.6. The return leaves the lambda for this graphic alone; the visit goes on.
                auto* img = dynamic_cast<Image*>(&g);
                // Banners come and go over the table; see-through controls are allowed.
                if (!img || img->DrawnColor().a < 0.6f) return;
                // Walks up through the parents, because the name sits on the holder while the
                // image may be several levels below it.
                for (Transform* t = &img->transform(); t; t = t->parent())
                    if (t->gameObject().name == "MsgPopup" || t->gameObject().name == "PopupInfo" ||
                        t->gameObject().name == "GameOver")
                        return;
                const auto k = img->rectTransform()->GetWorldCorners();
                // The extremes are taken so that the result does not depend on the order of the
                // corners or on a rotated element.
                const float x0 = std::min({k[0].x, k[1].x, k[2].x, k[3].x});
                const float x1 = std::max({k[0].x, k[1].x, k[2].x, k[3].x});
                const float y0 = std::min({k[0].y, k[1].y, k[2].y, k[3].y});
                const float y1 = std::max({k[0].y, k[1].y, k[2].y, k[3].y});
                ++checked;
                // One pixel of contact is allowed on each side for rounding. With the table
                // starting at x = 300, a control ending at 301 passes and one ending at 302 counts
                // as overlapping, if their heights meet too.
                const bool overlaps = x0 < table.x + table.width - 1 && x1 > table.x + 1 &&
                                      y0 < table.y + table.height - 1 && y1 > table.y + 1;
                EXPECT_FALSE(overlaps)
                    << img->gameObject().name << " [" << x0 << ", " << y0 << " - " << x1 << ", " << y1
                    << "] over the table [" << table.x << ", " << table.y << " - " << table.x + table.width
                    << ", " << table.y + table.height << "]";
            });
        EXPECT_GT(checked, 5) << "the controls were looked at";
        // Drops the scene so that the next size starts from a fresh load and not from this layout.
        SceneManager::Reset();
    }
}

// The thickness readout takes the top centre while the player aims and the power readout sits by its
// track: no seat panel or menu button covers either percentage.
TEST_F(MatchLayoutTest, TheThicknessAndPowerReadoutsAreUncoveredInEveryBand) {
    struct Game {
        int menu, type;
    };
    // The three games put different things in the top strip: seat panels alone, seat panels with
    // the practice buttons, and the mission panel.
    const Game games[] = {{MenuMode::Practice, GameType::DoubleMode},
                          {MenuMode::Practice, GameType::SingleMode},  // with "move" and "again"
                          {MenuMode::Mission, GameType::Mission}};
    const std::pair<int, int> sizes[] = {{1280, 1024}, {1280, 960},  {1500, 1000}, {1920, 1080}, {2160, 1080},
                                         {2960, 1440}, {2100, 1000}, {2340, 1080}, {2400, 1080}, {1600, 720}};
    // Corners 0 and 2 are opposite, so their difference gives the size; this holds for elements
    // that are not rotated. A missing object is reported and yields an empty box, which lets the
    // remaining checks run.
    auto box = [](const char* name) {
        GameObject* go = GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        const auto k = go ? go->GetComponent<RectTransform>()->GetWorldCorners() : std::array<Vector3, 4>{};
        return Rect{k[0].x, k[0].y, k[2].x - k[0].x, k[2].y - k[0].y};
    };
    for (const Game& game : games)
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " game " + std::to_string(game.type));
            // The mode is set before the scene opens, because the builder reads it during the load
            // to choose between the seats and the mission panel.
            global::gameMode.iMenu = game.menu;
            global::gameMode.iType = game.type;
            global::gameMode.iStage = 4;
            OpenWithHud(w, h);
            // Switched on by hand, so the check does not depend on whether the player happens to
            // be aiming.
            GameObject::Find("Thick")->SetActive(true);
            app.RunFrames(2);  // the practice buttons show a frame after the turn starts
            Canvas::ForceUpdateCanvases();
            // Checks that the readout lies within the screen from side to side, and that none of
            // the named objects now showing overlaps it by more than a pixel.
            auto clear = [&](const char* readout, std::initializer_list<const char*> others) {
                if (!GameObject::Find(readout)) return;  // not in this game (finds only what is shown)
                const Rect r = box(readout);
                EXPECT_GE(r.x, 0) << readout;
                EXPECT_LE(r.x + r.width, static_cast<float>(w)) << readout;
                for (const char* other : others) {
                    if (!GameObject::Find(other)) continue;
                    const Rect p = box(other);
                    const bool overlaps = p.x < r.x + r.width - 1 && p.x + p.width > r.x + 1 &&
                                          p.y < r.y + r.height - 1 && p.y + p.height > r.y + 1;
                    EXPECT_FALSE(overlaps)
                        << other << " [" << p.x << ", " << p.y << " - " << p.x + p.width << ", "
                        << p.y + p.height << "] over " << readout << " [" << r.x << ", " << r.y << " - "
                        << r.x + r.width << ", " << r.y + r.height << "]";
                }
            };
            clear("Thick", {"PlayerInfo0", "PlayerInfo1", "Move", "Again", "MissionUI"});
            clear("PowerText", {"Exit", "Adjust", "Rotation", "FineLeft", "FineRight"});
            // The practice buttons are tested in the same way as the readouts; in games without
            // them the check returns at once.
            clear("Move", {"PlayerInfo0", "MissionUI"});
            clear("Again", {"PlayerInfo0", "MissionUI"});
            SceneManager::Reset();
        }
}

TEST_F(MatchLayoutTest, HoldingAFineAimButtonTurnsTheCueFinelyUntilReleased) {
    OpenWithHud(2400, 1080);
    GameObject* go = GameObject::Find("FineLeft");
    ASSERT_NE(go, nullptr);
    auto* fine = go->GetComponent<SensitiveMgr>();
    ASSERT_NE(fine, nullptr);
    // Fetched after the load, since the instance belongs to the scene just opened.
    cue = CueController::Instance;
    const float before = cue->CurrentAngle;

    // Press and release go in as pointer events at the button's place on the screen, so the way
    // from input to button is tested as well.
    const Vector2 at = ScreenOf(go->GetComponent<RectTransform>());
    Input::InjectPointerDown(at);
    app.RunFrames(1);
    EXPECT_TRUE(fine->isMouseDown);
    EXPECT_FLOAT_EQ(cue->sensitive, CueController::kFineSensitive);
    app.RunFrames(10);
    const float held = cue->CurrentAngle - before;
    // The frame of the press and the ten after it make 11 steps. With an iType of 0.1 the expected
    // turn is -1.1, and the tolerance of just over one step accepts -0.999 to -1.201.
    EXPECT_NEAR(held, -fine->iType * 11, std::fabs(fine->iType) * 1.01f) << "one step a frame";

    Input::InjectPointerUp(at);
    app.RunFrames(1);
    EXPECT_FALSE(fine->isMouseDown);
    EXPECT_FLOAT_EQ(cue->sensitive, 1) << "release leaves the fine mode";
    // Read after the release has been handled, so a last step on that frame does not count as
    // turning on.
    const float after = cue->CurrentAngle;
    app.RunFrames(5);
    EXPECT_FLOAT_EQ(cue->CurrentAngle, after);

    // Hidden while held: the same as a release.
    fine->Press();
    // No pointer release is injected here: switching the button off has to end the hold by itself,
    // or the cue would stay in its fine mode.
    go->SetActive(false);
    EXPECT_FALSE(fine->isMouseDown);
    EXPECT_FLOAT_EQ(cue->sensitive, 1);
}

TEST_F(MatchLayoutTest, WheelAndArrowKeysTurnTheCueOnlyWhileItMayBeAimed) {
    OpenWithHud(2400, 1080);
    cue = CueController::Instance;
    float before = cue->CurrentAngle;
    InputEvent wheel;
    wheel.kind = InputEvent::Kind::Scroll;
    // For a scroll event the position carries the amount scrolled, not a place on the screen.
    wheel.position = {0, 3};
    Input::Push(wheel);
    app.RunFrames(1);
    // Three notches up turn the cue by three steps in the negative direction, within a single
    // frame.
    EXPECT_NEAR(cue->CurrentAngle - before, -3 * DesktopAim::kWheelStep, 1e-4f);

    before = cue->CurrentAngle;
    Input::InjectKey(KeyCode::RightArrow, true);
    app.RunFrames(4);
    Input::InjectKey(KeyCode::RightArrow, false);
    app.RunFrames(1);
    // The key is down for four frames. The tolerance of one step leaves open whether the frame of
    // the press or of the release counts.
    EXPECT_NEAR(cue->CurrentAngle - before, 4 * DesktopAim::kKeyStep, DesktopAim::kKeyStep * 1.01f);

    // Balls rolling: the keys do nothing.
    GameManager::Instance->bRunningBall = true;
    // The flag is set by hand in place of a real stroke, so nothing else moves the cue meanwhile
    // and the angle must stay exactly the same.
    before = cue->CurrentAngle;
    Input::InjectKey(KeyCode::LeftArrow, true);
    app.RunFrames(3);
    Input::InjectKey(KeyCode::LeftArrow, false);
    EXPECT_FLOAT_EQ(cue->CurrentAngle, before);
    GameManager::Instance->bRunningBall = false;
}

// Covers the keyboard stroke from start to finish: the draw while the key is held, the force at
// release and the shot that follows.
TEST_F(MatchLayoutTest, HoldingSpaceDrawsThePowerAndLettingGoStrikes) {
    OpenWithHud(2400, 1080);
    auto* aim = GameObject::Find("ShotCanvas")->GetComponent<DesktopAim>();
    ASSERT_NE(aim, nullptr);
    Input::InjectKey(KeyCode::Space, true);
    app.RunFrames(30);  // half a second of a 1.5 s draw
    EXPECT_TRUE(aim->drawing());
    // Drawing must not strike yet; the stroke belongs to the release.
    EXPECT_FALSE(GameManager::Instance->bRunningBall);
    Input::InjectKey(KeyCode::Space, false);
    app.RunFrames(1);
    EXPECT_FALSE(aim->drawing());
    // 0.5 s of 1.5 s is a third. The margin of 0.08 accepts about 0.25 to 0.41, which absorbs a
    // few frames more or less.
    EXPECT_NEAR(CueController::Instance->Cueforce / CueController::Instance->m_fCueForce, 1.0f / 3, 0.08f)
        << "a third of full power";
    // The balls do not start on the frame of the release, so the test gives the stroke up to 120
    // frames.
    EXPECT_TRUE(app.RunUntil([] { return GameManager::Instance->bRunningBall; }, 120))
        << "the stroke is made";
}

}  // namespace
