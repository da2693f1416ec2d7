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

// The turn that brakes a spin w about the normal n by at most limit, never past standing still.
inline Vector3 SpinningBrake(Vector3 w, Vector3 n, float limit) {
    const float spin = Vector3::Dot(w, n);
    return n * (spin > limit ? limit : (spin < -limit ? -limit : spin));
}

// After the velocities are solved: turns each sphere rolling (not sliding) on rolling-resistant scenery
// against its roll by at most rollingFriction x radius x the step's normal impulse, never past standing
// still. The next step's friction then takes the ball's speed down with its turning. Spin about the contact
// normal is not rolling: spinning-resistant scenery brakes it alike, by spinningFriction, sliding or not.
void ApplyRollingResistance(std::span<const Contact> contacts, std::span<SolverBody> bodies);

}  // namespace engine::physics
