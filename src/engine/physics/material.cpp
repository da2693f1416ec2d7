/*
 * Reduces the surfaces of a touching pair to one friction and one bounciness: the higher-ranked of
 * the two modes picks the rule, and the result is then limited to a usable range.
 */
#include "engine/physics/material.h"

#include <algorithm>

namespace engine::physics {

float Combine(float a, CombineMode modeA, float b, CombineMode modeB) {
    switch (std::max(modeA, modeB)) {
        case CombineMode::Minimum:
            return std::min(a, b);
        case CombineMode::Multiply:
            return a * b;
        case CombineMode::Maximum:
            return std::max(a, b);
        case CombineMode::Average:
        default:
            return (a + b) * 0.5f;
    }
}

float CombinedFriction(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    // Friction has no upper limit here; two values of -1 average to -1 and give 0.
    return std::max(0.0f, Combine(a.dynamicFriction, a.frictionCombine, b.dynamicFriction, b.frictionCombine));
}

float CombinedBounciness(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    return std::clamp(Combine(a.bounciness, a.bounceCombine, b.bounciness, b.bounceCombine), 0.0f, 1.0f);
}

}  // namespace engine::physics
