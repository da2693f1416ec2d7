/*
 * Computes the impulse of a cue stroke and the point it acts on. StrokeFromPose turns aim and
 * elevation into the stick's orientation, whose forward axis goes to StrokeForce.
 */
#include "game/physics/stroke.h"

#include <cmath>

using engine::Quaternion;
using engine::Vector3;

Vector3 StrokeForce(Vector3 stickForward, float cueforce) {
    const Vector3 v{0, stickForward.y, 0};
    const Vector3 h = stickForward - v;
    const Vector3 d = h + v * 0.5f;
    const float len = d.Magnitude();
    if (len <= 0.00001f) return {};
    // Normalising makes the halved height change only the direction: a 30 degree cue drives down
    // at about 16 degrees.
    return d / len * -cueforce;
}

StrokeImpulse StrokeFromPose(const CuePose& pose, float cueforce) {
    // The pivot's forward axis points back along the cue, away from the aim.
    const float a = pose.aimDeg * engine::Mathf::Deg2Rad;
    const Vector3 aim{std::cos(a), 0, std::sin(a)};
    const Quaternion pivot = Quaternion::LookRotation(aim * -1.0f, Vector3::up());
    const Quaternion angle = pivot * Quaternion::Euler(-pose.elevationDeg, 0, 0);
    const Vector3 stickForward = angle * Vector3::forward();
    // The pivot faces the player, so its right is the player's left and x changes sign.
    const Vector3 local{-pose.spin.x * pose.cueSpin, pose.spin.y * pose.cueSpin, 0};
    return {StrokeForce(stickForward, cueforce), pose.ballCentre + angle * local};
}
