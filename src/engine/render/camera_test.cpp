/*
 * Checks the camera's conversions between world and screen, and how the main camera and the
 * drawing order are chosen. Each test builds its cameras through Make on a 1600 x 720 screen, so
 * the centre of a full view is (800, 360).
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/test_support.h"
#include "engine/render/screen.h"

using namespace engine;

namespace {

class CameraTest : public EngineTest {
protected:
    void SetUp() override { Screen::SetSize(1600, 720); }
    Camera* Make(Vector3 position, Vector3 euler) {
        GameObject* go = GameObject::Create("cam");
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
};

// The table view looks straight down: x must read left to right and +z bottom to top, or the whole
// table would be mirrored.
TEST_F(CameraTest, TopDownCameraKeepsTheTableUnmirrored) {
    Camera* cam = Make({0, 20, 0}, {90, 0, 0});
    Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 800, 1e-2f);
    EXPECT_NEAR(centre.y, 360, 1e-2f);
    // The camera hangs 20 units above the origin, and z must report that distance in world units.
    EXPECT_NEAR(centre.z, 20, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({5, 0, 0}).x, 800);
    EXPECT_GT(cam->WorldToScreenPoint({0, 0, 3}).y, 360);
}

TEST_F(CameraTest, ScreenPointsRoundTripInBothProjectionsAndViewports) {
    struct Case {
        bool ortho;
        ViewportRect rect;
    };
    // The last two cases use a part of the screen, so a conversion that ignored the rectangle's
    // offset or size would fail.
    for (Case c : {Case{false, {}}, Case{true, {}}, Case{false, {0.5f, 0.25f, 0.5f, 0.5f}},
                   Case{true, {0.1f, 0.0f, 0.3f, 1.0f}}}) {
        Camera* cam = Make({1, 8, -6}, {40, 15, 0});
        cam->orthographic = c.ortho;
        cam->orthographicSize = 4;
        cam->rect = c.rect;
        for (Vector3 world : {Vector3{0, 0, 0}, Vector3{-3, 0.7f, 2}, Vector3{4, -1, 5}}) {
            Vector3 s = cam->WorldToScreenPoint(world);
            Vector3 back = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(Vector3::Distance(back, world), 0, 1e-3f) << "ortho " << c.ortho;
            Ray ray = cam->ScreenPointToRay(s);
            Vector3 toWorld = world - ray.origin;
            // The direction has length 1, so the cross product's length is how far the point lies
            // off the ray. The tolerance grows with the distance from the origin of the ray.
            EXPECT_NEAR(Vector3::Cross(ray.direction, toWorld).Magnitude(), 0, 2e-3f * toWorld.Magnitude());
            // The cross product is also zero for a point behind the ray; the dot product rules
            // that out.
            EXPECT_GT(Vector3::Dot(ray.direction, toWorld), 0);
        }
    }
}

TEST_F(CameraTest, MainIsTheTaggedCameraAndCamerasDrawByDepth) {
    // The UI camera is made first, so taking the first enabled camera would give the wrong answer
    // while the tagged one is enabled.
    Camera* ui = Make({}, {});
    ui->depth = 5;
    Camera* table = Make({}, {});
    table->gameObject().tag = "MainCamera";
    table->depth = -1;
    EXPECT_EQ(Camera::main(), table);
    auto all = Camera::AllCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], table);
    table->SetEnabled(false);
    EXPECT_EQ(Camera::main(), ui);
}

}  // namespace
