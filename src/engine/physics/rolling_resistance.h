// Rolling resistance: the cloth's nap slows a rolling ball evenly, where drag alone would slow it in
// proportion to its speed (so that twice the stroke runs about four times as far, as on a real table).
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/physics/contact_solver.h"

namespace engine::physics {

// Slip speed of the contact point under which a ball counts as rolling.
inline constexpr float kRollingSlip = 0.02f;

// The turn that brakes a spin w against its roll (its part across the contact normal n) by at most limit,
// never past standing still. Spin about the normal is not rolling and is left alone.
inline Vector3 RollingBrake(Vector3 w, Vector3 n, float limit) {
    const Vector3 roll = w - n * Vector3::Dot(w, n);
    const float rate2 = roll.SqrMagnitude();
    if (rate2 <= 0) return {};
    const float rate = std::sqrt(rate2);
    return roll * (std::min(rate, limit) / rate);
}

// One contact's share of the above; the caller has checked that the contact is with scenery, pressed, and
// rolling-resistant.
inline void ResistRolling(const Contact& c, SolverBody& a) {
    // Only a rolling ball: while it slides, sliding friction is all the cloth does to it.
    Vector3 slip = a.v + Vector3::Cross(a.w, c.rA);
    slip -= c.normal * Vector3::Dot(slip, c.normal);
    if (slip.SqrMagnitude() > kRollingSlip * kRollingSlip) return;
    const float invInertia = std::max({a.invInertia.x, a.invInertia.y, a.invInertia.z});
    if (invInertia <= 0) return;
    const Vector3 d =
        RollingBrake(a.w, c.normal, c.rollingFriction * c.radiusA * c.normalImpulse * invInertia);
    // Axes the body may not turn about keep their spin.
    if (a.invInertia.x > 0) a.w.x -= d.x;
    if (a.invInertia.y > 0) a.w.y -= d.y;
    if (a.invInertia.z > 0) a.w.z -= d.z;
}

// After the velocities are solved: turns each sphere rolling (not sliding) on rolling-resistant scenery
// against its roll by at most rollingFriction x radius x the step's normal impulse, never past standing
// still. The next step's friction then takes the ball's speed down with its turning. Spin about the contact
// normal is not rolling and is left alone.
void ApplyRollingResistance(std::span<const Contact> contacts, std::span<SolverBody> bodies);

}  // namespace engine::physics
