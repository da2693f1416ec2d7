// The small parts of the shot controls and the guide that stand on their own: the thickness label, the
// gauge fraction, the scrolling arrows and lines, the cue's sheen and the plain-slider elevation.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/test_support.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/physics/angle_mgr.h"
#include "game/physics/arrow_line.h"
#include "game/physics/cue_ani.h"
#include "game/physics/cue_controller.h"
#include "game/physics/cue_mgr.h"
#include "game/physics/input_gage.h"
#include "game/physics/power_arrow.h"
#include "game/physics/thick_mgr.h"

namespace {

// Gives each test an empty scene of its own, with one frame already run.
class WidgetTest : public engine::EngineTest {
protected:
    void SetUp() override {
        engine::SceneManager::Register("W", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("W");
        app.RunFrames(1);
    }
};

TEST(ThickLabel, FullnessInPerCentWithOneDecimal) {
    struct Case {
        float x;
        const char* label;
    };
    // The label depends on the distance from 0, whichever the sign: -0.25 leaves 75 %, and 1
    // leaves nothing.
    for (const Case& c : std::vector<Case>{{0, "100.0%"}, {0.5f, "50.0%"}, {-0.25f, "75.0%"}, {1, "0.0%"}})
        EXPECT_EQ(ThickMgr::Label(c.x), c.label) << c.x;
}

TEST(GageFraction, ZeroAtOrBelowTheMinimumAndCappedAtOne) {
    EXPECT_EQ(InputGage::Fraction(-5, 0, 139), 0);
    EXPECT_EQ(InputGage::Fraction(0, 0, 139), 0);
    EXPECT_FLOAT_EQ(InputGage::Fraction(69.5f, 0, 139), 0.5f);
    // Values past the maximum stop at 1 instead of giving 500 / 139.
    EXPECT_EQ(InputGage::Fraction(500, 0, 139), 1);
    EXPECT_EQ(InputGage::Fraction(5, 3, 3), 0);  // an empty range
    // Halves to even would turn 50.5 into 50, so this case tells the two roundings apart.
    EXPECT_EQ(InputGage::RoundHalfAway(50.5f), 51);
    EXPECT_EQ(InputGage::RoundHalfAway(49.5f), 50);
}

// Rows 0 and 12 have no fitting. Row 3 keeps its position, and row 6 has an x scale of 17.
TEST(CueFitting, RowsOutsideTheTableKeepTheTransformMakeCueGave) {
    EXPECT_FALSE(CueMgr::Fit(0).fitted);
    EXPECT_FALSE(CueMgr::Fit(12).fitted);
    EXPECT_TRUE(CueMgr::Fit(3).keepPosition);
    EXPECT_EQ(CueMgr::Fit(6).scale.x, 17);
}

TEST_F(WidgetTest, PowerArrowScrollsWhileRunningAndRestoresWhenStopped) {
    auto* arrow = engine::GameObject::Create("Arrow")->AddComponent<PowerArrow>();
    // Lets Start run first, because it calls SetRun(false) and would otherwise stop the scroll
    // requested below.
    app.RunFrames(1);
    arrow->SetRun(true);
    app.RunFrames(30, 0.02f);
    // Two texture heights per second over 30 frames of 0.02 s make -1.2.
    EXPECT_NEAR(arrow->uvRect.y, -2 * 0.02f * 30, 1e-3f);
    arrow->SetRun(false);
    EXPECT_EQ(arrow->uvRect.y, 0);
    // A stopped arrow must stay at its origin while frames pass.
    app.RunFrames(5);
    EXPECT_EQ(arrow->uvRect.y, 0);
    arrow->SetRun(true);
    // Just short of the limit, so a single frame crosses -1000 and brings y back to the origin.
    arrow->uvRect.y = -999.99f;
    app.RunFrames(1);
    EXPECT_EQ(arrow->uvRect.y, 0);
}

TEST_F(WidgetTest, GuideLineTextureFlowsAndRestartsFarOut) {
    engine::GameObject* go = engine::GameObject::Create("Line");
    auto* line = go->AddComponent<engine::LineRenderer>();
    auto* flow = go->AddComponent<ArrowLine>();
    flow->lineRenderer = line;
    app.RunFrames(10, 0.05f);
    // Four units per second over ten frames of 0.05 s make -2, on x only.
    EXPECT_NEAR(line->material->mainTextureOffset.x, -4 * 0.05f * 10, 1e-3f);
    EXPECT_EQ(line->material->mainTextureOffset.y, 0);
    // The next frame moves 0.2 further, to -1000.1, which passes the restart point.
    line->material->mainTextureOffset.x = -999.9f;
    app.RunFrames(1, 0.05f);
    EXPECT_EQ(line->material->mainTextureOffset.x, 0);
    // With yMove set the same step of 0.2 goes to y, and x stays where the restart left it.
    flow->yMove = true;
    app.RunFrames(1, 0.05f);
    EXPECT_NEAR(line->material->mainTextureOffset.y, -0.2f, 1e-5f);
    EXPECT_EQ(line->material->mainTextureOffset.x, 0);
}

// Compares a renderer with one material, where secondMaterial stays null, with one that has an
// extra material for CueAni to pick up.
TEST_F(WidgetTest, CueSheenScrollsTheSecondMaterialOnlyWhenThereIsOne) {
    auto* plain = engine::GameObject::Create("Plain")->AddComponent<engine::MeshRenderer>();
    plain->material = engine::Material::Lit(engine::Color::white());
    auto* aniPlain = plain->gameObject().AddComponent<CueAni>();
    auto* layered = engine::GameObject::Create("Layered")->AddComponent<engine::MeshRenderer>();
    layered->material = engine::Material::Lit(engine::Color::white());
    layered->extraMaterials.push_back(engine::Material::Unlit(engine::Color::white()));
    // The y scale of 3 differs from the usual 1, so the last check would notice if the animation
    // overwrote it.
    layered->extraMaterials[0]->mainTextureScale = {1, 3};
    auto* ani = layered->gameObject().AddComponent<CueAni>();
    app.RunFrames(30);
    EXPECT_EQ(aniPlain->secondMaterial, nullptr);
    ASSERT_EQ(ani->secondMaterial, layered->extraMaterials[0]);
    // The x scale follows the clock at twice its rate; the tolerance of 0.05 allows for 0.025 s of
    // difference.
    EXPECT_NEAR(ani->secondMaterial->mainTextureScale.x, engine::Time::time() * 2, 0.05f);
    EXPECT_EQ(ani->secondMaterial->mainTextureScale.y, 3);
}

TEST_F(WidgetTest, PlainElevationSliderTurnsTheCueAndLabelsTheAngle) {
    engine::GameObject* rig = engine::GameObject::Create("Cue");
    engine::GameObject* angle = engine::GameObject::Create("CueAngle", &rig->transform());
    auto* cue = rig->AddComponent<CueController>();
    cue->CueAngle = &angle->transform();
    engine::GameObject* go = engine::GameObject::Create("AngleMgr");
    go->AddComponent<engine::RectTransform>();
    auto* slider = go->AddComponent<engine::Slider>();
    // The slider works in degrees, so its range has to reach beyond the 30 set below.
    slider->maxValue = 90;
    auto* mgr = go->AddComponent<AngleMgr>();
    mgr->m_slider = slider;
    mgr->m_txt = go->AddComponent<engine::Text>();
    // One frame lets the components start before the slider changes.
    app.RunFrames(1);
    slider->SetValue(30);
    // No frame runs after SetValue, so the label and the cue must follow the slider's change at
    // once.
    EXPECT_EQ(mgr->m_txt->text, "각도: 30");
    // Raising the slider pitches the cue the negative way: 30 gives -30 degrees about x, a
    // quaternion x of about -0.259.
    EXPECT_NEAR(angle->transform().localRotation().x, engine::Quaternion::Euler(-30, 0, 0).x, 1e-5f);
}

}  // namespace
