#include "engine/physics/rolling_resistance.h"

namespace engine::physics {

void ApplyRollingResistance(std::span<const Contact> contacts, std::span<SolverBody> bodies) {
    for (const Contact& c : contacts) {
        if (c.rollingFriction <= 0 || c.normalImpulse <= 0 || c.dormant || c.lone || c.bodyB != 0) continue;
        ResistRolling(c, bodies[c.bodyA]);
    }
}

}  // namespace engine::physics
