#include "engine/physics/rolling_resistance.h"

namespace engine::physics {

namespace {

// One contact's share; the caller has checked that the contact is with scenery, pressed, and
// rolling-resistant.
void ResistRolling(const Contact& c, SolverBody& a) {
    const float invInertia = std::max({a.invInertia.x, a.invInertia.y, a.invInertia.z});
    if (invInertia <= 0) return;
    const float torque = c.radiusA * c.normalImpulse * invInertia;
    Vector3 d =
        c.spinningFriction > 0 ? SpinningBrake(a.w, c.normal, c.spinningFriction * torque) : Vector3{};
    // Rolling only: while it slides, sliding friction is all the cloth does to its roll.
    Vector3 slip = a.v + Vector3::Cross(a.w, c.rA);
    slip -= c.normal * Vector3::Dot(slip, c.normal);
    if (c.rollingFriction > 0 && slip.SqrMagnitude() <= kRollingSlip * kRollingSlip)
        d += RollingBrake(a.w - d, c.normal, c.rollingFriction * torque);
    // Axes the body may not turn about keep their spin.
    if (a.invInertia.x > 0) a.w.x -= d.x;
    if (a.invInertia.y > 0) a.w.y -= d.y;
    if (a.invInertia.z > 0) a.w.z -= d.z;
}

}  // namespace

void ApplyRollingResistance(std::span<const Contact> contacts, std::span<SolverBody> bodies) {
    for (const Contact& c : contacts) {
        if ((c.rollingFriction <= 0 && c.spinningFriction <= 0) || c.normalImpulse <= 0 || c.dormant ||
            c.lone || c.bodyB != 0)
            continue;
        ResistRolling(c, bodies[c.bodyA]);
    }
}

}  // namespace engine::physics
