/*
 * Checks the geometry of ribbons, trails and lines without drawing anything. The ribbon tests call
 * BuildRibbon directly; the trail and line tests move a game object and look at the points kept
 * and the vertices built. Time is passed to Sample and BuildGeometry as a number, so ages are
 * exact and need no waiting.
 */
#include <gtest/gtest.h>

#include "engine/core/test_support.h"
#include "engine/render/line_geometry.h"
#include "engine/render/line_renderer.h"
#include "engine/render/trail_renderer.h"

using namespace engine;

namespace {

// Each point gives two vertices, one per edge, and the two points span one quad of 6 indices.
// Vertices 0 and 1 carry the first point's width and colour, 2 and 3 the second's. In Stretch mode
// u reaches 1 at the end.
TEST(Ribbon, FacesTheViewerWithWidthAndColourPerPoint) {
    MeshData m;
    BuildRibbon({{{0, 0, 0}, 0.2f, Color::red()}, {{4, 0, 0}, 0.6f, Color::blue()}}, {2, 10, 0},
                LineTextureMode::Stretch, m);
    ASSERT_EQ(m.vertices.size(), 4u);
    ASSERT_EQ(m.indices.size(), 6u);
    // Seen from above, the ribbon spreads across z and stays flat.
    EXPECT_NEAR(std::fabs(m.vertices[0].position.z - m.vertices[1].position.z), 0.2f, 1e-5f);
    EXPECT_NEAR(std::fabs(m.vertices[2].position.z - m.vertices[3].position.z), 0.6f, 1e-5f);
    for (const Vertex& v : m.vertices) EXPECT_NEAR(v.position.y, 0, 1e-6f);
    EXPECT_EQ(m.vertices[0].color, Color::red());
    EXPECT_EQ(m.vertices[3].color, Color::blue());
    EXPECT_FLOAT_EQ(m.vertices[2].uv.x, 1.0f);
}

TEST(Ribbon, TileModeCountsWorldUnitsAndRepeatsAreSkipped) {
    MeshData m;
    // The repeated first point is dropped, so three points give 6 vertices. In Tile mode u is the
    // distance travelled, 3 + 4 = 7 at the last pair.
    BuildRibbon({{{0, 0, 0}}, {{0, 0, 0}}, {{3, 0, 0}}, {{3, 0, 4}}}, {0, 10, 0}, LineTextureMode::Tile, m);
    ASSERT_EQ(m.vertices.size(), 6u);
    EXPECT_FLOAT_EQ(m.vertices[4].uv.x, 7.0f);
}

TEST(Ribbon, NeedsTwoDistinctPoints) {
    MeshData m;
    BuildRibbon({}, {}, LineTextureMode::Stretch, m);
    BuildRibbon({{{1, 1, 1}}, {{1, 1, 1}}}, {}, LineTextureMode::Stretch, m);
    // Neither call may add anything; this also means that the 4 vertices counted below come from
    // the third call alone.
    EXPECT_TRUE(m.vertices.empty());
    // Looking straight along the line still gives a ribbon, not NaNs.
    BuildRibbon({{{0, 0, 0}}, {{0, 5, 0}}}, {0, 10, 0}, LineTextureMode::Stretch, m);
    ASSERT_EQ(m.vertices.size(), 4u);
    for (const Vertex& v : m.vertices) EXPECT_FALSE(std::isnan(v.position.x));
}

class TrailTest : public EngineTest {};

TEST_F(TrailTest, DropsPointsAsTheObjectMovesAndForgetsOldOnes) {
    GameObject* ball = GameObject::Create("ball");
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->time = 3;
    trail->minVertexDistance = 0.5f;
    trail->startColor = Color(1, 1, 1, 1);
    trail->endColor = Color(1, 1, 1, 0);
    trail->Sample(0);
    ball->transform().SetPosition({0.2f, 0, 0});
    trail->Sample(0.5);  // too close to the last point
    EXPECT_EQ(trail->positionCount(), 1);
    for (int i = 1; i <= 4; ++i) {
        ball->transform().SetPosition({static_cast<float>(i), 0, 0});
        trail->Sample(i);
    }
    // At t = 4 the point from t = 0 is older than 3 s; the one from t = 1 is just 3 s old.
    EXPECT_EQ(trail->positionCount(), 4);
    // The object has not moved since t = 4, so no point is added, while the one from t = 1 is now
    // 3.5 s old and goes. Those from t = 2, 3 and 4 remain.
    trail->Sample(4.5);
    EXPECT_EQ(trail->positionCount(), 3);
    MeshData m = trail->BuildGeometry({0, 10, 0}, 4.5);
    ASSERT_FALSE(m.vertices.empty());
    EXPECT_NEAR(m.vertices.front().color.a, 1.0f - 2.5f / 3.0f, 1e-4f);  // tail, 2.5 s old
    // The head is expected at full alpha even though the newest kept point is already 0.5 s old.
    EXPECT_NEAR(m.vertices.back().color.a, 1.0f, 1e-4f);                 // head
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailTest, SwitchedBackOnItStartsAfresh) {
    GameObject* ball = GameObject::Create("ball");
    auto* trail = ball->AddComponent<TrailRenderer>();
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 5; ++i) {
        ball->transform().SetPosition({static_cast<float>(i), 0, 0});
        trail->Sample(i * 0.1);
    }
    trail->SetEnabled(false);
    // The jump happens while the trail is off. If old points survived, a streak would run from (4,
    // 0, 0) to the new place.
    ball->transform().SetPosition({-8, 0, 3});
    trail->SetEnabled(true);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailTest, LinePointsFollowTheObjectUnlessInWorldSpace) {
    GameObject* go = GameObject::Create("guide");
    go->transform().SetPosition({10, 0, 0});
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {1, 0, 0}});
    line->useWorldSpace = false;
    MeshData local = line->BuildGeometry({10, 10, 0});
    // Local point (0, 0, 0) moves with the object to x = 10; in world space the same point stays
    // at 0.
    EXPECT_NEAR(local.vertices[0].position.x, 10, 1e-5f);
    line->useWorldSpace = true;
    MeshData world = line->BuildGeometry({0, 10, 0});
    EXPECT_NEAR(world.vertices[0].position.x, 0, 1e-5f);
    // A single point spans no ribbon, so the geometry must be empty.
    line->SetPositionCount(1);
    EXPECT_TRUE(line->BuildGeometry({0, 10, 0}).vertices.empty());
}

}  // namespace
