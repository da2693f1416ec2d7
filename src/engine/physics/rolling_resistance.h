// Rolling resistance: the cloth's nap slows a rolling ball evenly, where drag alone would slow it in
// proportion to its speed (so that twice the stroke runs about four times as far, as on a real table).
#pragma once

#include <span>

#include "engine/physics/contact_solver.h"

namespace engine::physics {

// After the velocities are solved: turns each sphere rolling (not sliding) on rolling-resistant scenery
// against its roll by at most rollingFriction x radius x the step's normal impulse, never past standing
// still. The next step's friction then takes the ball's speed down with its turning. Spin about the contact
// normal is not rolling and is left alone.
void ApplyRollingResistance(std::span<const Contact> contacts, std::span<SolverBody> bodies);

}  // namespace engine::physics
