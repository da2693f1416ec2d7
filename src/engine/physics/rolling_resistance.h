// Rolling resistance: the cloth's nap slows a rolling ball evenly, where drag alone would slow it in
// proportion to its speed (so that twice the stroke runs about four times as far, as on a real table).
#pragma once

#include <algorithm>
#include <span>

#include "engine/physics/contact_solver.h"

namespace engine::physics {

// Slip speed of the contact point under which a ball counts as rolling.
inline constexpr float kRollingSlip = 0.02f;

// One contact's share of the above; the caller has checked that the contact is with scenery, pressed, and
// rolling-resistant. Inline: a lone ball on the cloth goes through it on every step.
inline void ResistRolling(const Contact& c, SolverBody& a) {
    // Only a rolling ball: while it slides, sliding friction is all the cloth does to it.
    Vector3 slip = a.v + Vector3::Cross(a.w, c.rA);
    slip -= c.normal * Vector3::Dot(slip, c.normal);
    if (slip.SqrMagnitude() > kRollingSlip * kRollingSlip) return;
    const Vector3 roll = a.w - c.normal * Vector3::Dot(a.w, c.normal);
    const float rate = roll.Magnitude();
    const float invInertia = std::max({a.invInertia.x, a.invInertia.y, a.invInertia.z});
    if (rate <= 0 || invInertia <= 0) return;
    const float slow = std::min(rate, c.rollingFriction * c.radiusA * c.normalImpulse * invInertia);
    const Vector3 d = roll * (slow / rate);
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
