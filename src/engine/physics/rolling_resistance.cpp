#include "engine/physics/rolling_resistance.h"

#include <algorithm>

namespace engine::physics {

namespace {
// Slip speed of the contact point under which a ball counts as rolling.
constexpr float kRollingSlip = 0.02f;
}  // namespace

void ApplyRollingResistance(std::span<const Contact> contacts, std::span<SolverBody> bodies) {
    for (const Contact& c : contacts) {
        if (c.rollingFriction <= 0 || c.normalImpulse <= 0 || c.dormant || c.bodyB != 0) continue;
        SolverBody& a = bodies[c.bodyA];
        // Only a rolling ball: while it slides, sliding friction is all the cloth does to it.
        Vector3 slip = a.v + Vector3::Cross(a.w, c.rA);
        slip -= c.normal * Vector3::Dot(slip, c.normal);
        if (slip.SqrMagnitude() > kRollingSlip * kRollingSlip) continue;
        const Vector3 roll = a.w - c.normal * Vector3::Dot(a.w, c.normal);
        const float rate = roll.Magnitude();
        const float invInertia = std::max({a.invInertia.x, a.invInertia.y, a.invInertia.z});
        if (rate <= 0 || invInertia <= 0) continue;
        const float slow = std::min(rate, c.rollingFriction * c.radiusA * c.normalImpulse * invInertia);
        const Vector3 d = roll * (slow / rate);
        // Axes the body may not turn about keep their spin.
        if (a.invInertia.x > 0) a.w.x -= d.x;
        if (a.invInertia.y > 0) a.w.y -= d.y;
        if (a.invInertia.z > 0) a.w.z -= d.z;
    }
}

}  // namespace engine::physics
