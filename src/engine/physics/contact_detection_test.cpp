// Closest features of a sphere against each shape: faces, edges, corners, and centres inside.
#include "engine/physics/contact_detection.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::physics;

namespace {

// Compares component by component; the label tells which case or value failed.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

struct BoxCase {
    const char* name;
    Vector3 centre;  // of the sphere, radius 0.5, in the box's own frame (box half extents 1, 2, 3)
    Vector3 normal;
    Vector3 point;
    float separation;
};

class SphereAgainstBox : public ::testing::TestWithParam<BoxCase> {};

// Rows are written in the box's frame. Sphere and expectations reach the world through the box's
// own transforms, so one row serves both turns; the separation is a length and needs no transform.
TEST_P(SphereAgainstBox, FindsTheClosestFeatureInAnyPose) {
    const BoxCase& c = GetParam();
    for (Quaternion turn : {Quaternion{}, Quaternion::Euler(30, 70, -20)}) {
        Box box;
        box.centre = {4, -1, 2};
        box.halfExtents = {1, 2, 3};
        box.SetRotation(turn);
        ContactGeometry g = SphereVsBox({box.ToWorld(c.centre), 0.5f}, box);
        ExpectNear(g.normal, box.DirToWorld(c.normal), c.name);
        ExpectNear(g.point, box.ToWorld(c.point), c.name);
        EXPECT_NEAR(g.separation, c.separation, 1e-5f) << c.name;
    }
}

const float kDiag = 0.70710678f;
// Edge row: centre (2, 3, 0) clamps to (1, 2, 0), an offset of (1, 1, 0), so the gap is 1.414 less
// the radius. In the last row the depths are 1, 1.5 and 0.1, so z wins and the centre's sign makes
// the normal negative.
INSTANTIATE_TEST_SUITE_P(
    Features, SphereAgainstBox,
    ::testing::Values(
        BoxCase{"face", {1.75f, 0.5f, 1}, {1, 0, 0}, {1, 0.5f, 1}, 0.25f},
        BoxCase{"touching face", {0, -2.5f, 0}, {0, -1, 0}, {0, -2, 0}, 0},
        BoxCase{"edge", {2, 3, 0}, {kDiag, kDiag, 0}, {1, 2, 0}, 1.41421356f - 0.5f},
        BoxCase{"corner", {2, 3, 4}, {0.57735027f, 0.57735027f, 0.57735027f}, {1, 2, 3}, 1.7320508f - 0.5f},
        BoxCase{"centre inside, nearest face", {0.8f, 0, 0}, {1, 0, 0}, {1, 0, 0}, -0.2f - 0.5f},
        BoxCase{"centre inside, near -z", {0, 0.5f, -2.9f}, {0, 0, -1}, {0, 0.5f, -3}, -0.1f - 0.5f}));

// The centres are 5 apart, so radii 1 and 2 leave a gap of 2, and the point lies 2 along the
// normal from the origin.
TEST(SphereAgainstSphere, NormalRunsFromTheOtherCentre) {
    ContactGeometry g = SphereVsSphere({{3, 0, 4}, 1}, {{0, 0, 0}, 2});
    ExpectNear(g.normal, {0.6f, 0, 0.8f}, "normal");
    ExpectNear(g.point, {1.2f, 0, 1.6f}, "point on the other's surface");
    EXPECT_NEAR(g.separation, 2, 1e-5f);
    // Concentric spheres still get a usable normal.
    g = SphereVsSphere({{1, 1, 1}, 1}, {{1, 1, 1}, 1});
    // Only the length is checked, which leaves the choice of direction free.
    EXPECT_NEAR(g.normal.Magnitude(), 1, 1e-6f);
    EXPECT_FLOAT_EQ(g.separation, -2);
}

TEST(SphereAgainstPlane, MeasuresFromTheSurfaceAndBelowIt) {
    Plane p{Vector3{0, 1, 1}.Normalized(), 1};
    for (float d : {3.0f, 0.5f, -4.0f}) {
        // The shift along x is perpendicular to the normal, so it moves the centre without
        // changing its distance d. At -4 the centre is behind the plane, yet the normal must not
        // flip.
        Vector3 c = p.normal * (1 + d) + Vector3{5, 0, 0};
        ContactGeometry g = SphereVsPlane({c, 0.5f}, p);
        EXPECT_NEAR(g.separation, d - 0.5f, 1e-5f);
        EXPECT_NEAR(p.SignedDistance(g.point), 0, 1e-5f);
        ExpectNear(g.normal, p.normal, "normal");
    }
}

}  // namespace
