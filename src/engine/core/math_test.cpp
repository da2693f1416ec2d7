/*
 * Pins down the conventions of the quaternion, matrix and angle helpers by rotating known vectors
 * and by undoing a transform, with small tolerances where rounding is expected.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

using namespace engine;

static void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerRoundTripsThroughQuaternion) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 10, 5}, {45, 270, 90}, {80, 135, 300}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        // Compares the rotations, not the angle triples, because one rotation has many triples:
        // 350 and -10 degrees are the same turn.
        EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, YawTurnsForwardTowardsRight) {
    // +90 degrees about y takes +z to +x: the convention the cue's angles are written in.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    // Pitch down: +x rotation tips forward towards -y.
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
}

TEST(Math, LookRotationFacesForward) {
    Vector3 dir = Vector3{1, 0, 1}.Normalized();
    ExpectNear(Quaternion::LookRotation(dir) * Vector3::forward(), dir);
    ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
}

TEST(Math, MatrixInverseUndoesTrs) {
    Matrix4 m = Matrix4::TRS({1, 2, 3}, Quaternion::Euler(10, 40, 70), {2, 2, 2});
    Vector3 p{4, -1, 0.5f};
    // Scale, rotation and offset must all be undone to land on the point again.
    ExpectNear(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
}

TEST(Math, DeltaAngleTakesShortWay) {
    // Going from 350 to 10 crosses 360, so the step is 10 + 360 - 350 = 20 rather than -340.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
}
