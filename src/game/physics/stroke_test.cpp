/*
 * Checks the impulse and the strike point against values worked out by hand, with a cue force of
 * 9. One test varies aim and elevation, the other moves the spin lever.
 */
#include "game/physics/stroke.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vector3;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Stroke, ElevationDrivesTheBallIntoTheClothWithHalfWeight) {
    struct Case {
        float aim, elevation;
        Vector3 expected;  // unit
    };
    const float c30 = std::cos(30 * engine::Mathf::Deg2Rad), s30 = 0.5f;
    // The height 0.5 is halved to 0.25, so (0.866, -0.25) normalises to about (0.961, -0.277).
    const Vector3 e30 = Vector3{c30, -0.5f * s30, 0}.Normalized();
    const Case cases[] = {
        {0, 0, {1, 0, 0}}, {90, 0, {0, 0, 1}}, {180, 0, {-1, 0, 0}}, {0, 30, e30}, {0, 90, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        StrokeImpulse s = StrokeFromPose({.aimDeg = c.aim, .elevationDeg = c.elevation}, 9);
        ExpectNear(s.force, c.expected * 9);
        // Without spin the strike point stays at the ball's centre, here the default origin.
        ExpectNear(s.point, {});
    }
    EXPECT_NEAR(e30.x, 0.866f / std::sqrt(0.866f * 0.866f + 0.0625f), 1e-3f);
}

TEST(Stroke, SpinMovesTheStrikePointAcrossTheCue) {
    // Aiming along +x: the player's right is -z, up is +y.
    StrokeImpulse right = StrokeFromPose({.spin = {1, 0}}, 9);
    // The default cueSpin of 0.08 is the whole offset at full lever.
    ExpectNear(right.point, {0, 0, -0.08f});
    StrokeImpulse top = StrokeFromPose({.spin = {0, 1}, .cueSpin = 0.16f}, 9);
    ExpectNear(top.point, {0, 0.16f, 0});
    ExpectNear(StrokeForce({0, 1, 0}, 9), {0, -9, 0});  // an upright cue drives straight down
}

}  // namespace
