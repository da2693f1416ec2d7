// Surface of a collider: how it rubs and how it bounces against another surface.
#pragma once

namespace engine::physics {

// Ordered by precedence: when two surfaces name different modes, the higher one is used.
enum class CombineMode { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicsMaterial {
    float dynamicFriction = 0.6f;
    float bounciness = 0.0f;
    CombineMode frictionCombine = CombineMode::Average;
    CombineMode bounceCombine = CombineMode::Average;
    // Resistance to rolling over this surface (the cloth's nap): a torque of rollingFriction x normal force
    // x ball radius against the ball's turning, so a rolling ball slows evenly, at 5/7 x rollingFriction x g.
    float rollingFriction = 0.0f;
    // Resistance to spinning about the contact normal (side spin wearing off on the cloth): a torque of
    // spinningFriction x normal force x ball radius against the spin about the normal, sliding or rolling.
    float spinningFriction = 0.0f;
    // How a hard hit keeps less of its speed: at a closing speed v the pair bounces with its bounciness /
    // (1 + bounceFalloff x v), falling smoothly from the bounciness at a touch.
    float bounceFalloff = 0.0f;
    // A wall (a cushion): it pushes a ball back or down, never up, so that a ball meeting its top edge
    // cannot ride up onto it. For scenery.
    bool wall = false;
};

inline float Combine(float a, CombineMode modeA, float b, CombineMode modeB) {
    switch (modeA > modeB ? modeA : modeB) {
        case CombineMode::Minimum:
            return a < b ? a : b;
        case CombineMode::Multiply:
            return a * b;
        case CombineMode::Maximum:
            return a > b ? a : b;
        case CombineMode::Average:
        default:
            return (a + b) * 0.5f;
    }
}

// Friction and bounciness of a touching pair; bounciness is kept within [0, 1] so that no contact adds
// energy.
inline float CombinedFriction(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    float f = Combine(a.dynamicFriction, a.frictionCombine, b.dynamicFriction, b.frictionCombine);
    return f > 0 ? f : 0;
}
// The rougher of the two: resistance to rolling belongs to the cloth, whatever the ball's surface says.
inline float CombinedRollingFriction(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    float r = a.rollingFriction > b.rollingFriction ? a.rollingFriction : b.rollingFriction;
    return r > 0 ? r : 0;
}
// Like rolling, spinning resistance and the fall of the bounce with speed belong to the surface that has
// them (the cloth, the cushion's rubber): the larger of the two.
inline float CombinedSpinningFriction(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    float s = a.spinningFriction > b.spinningFriction ? a.spinningFriction : b.spinningFriction;
    return s > 0 ? s : 0;
}
inline float CombinedBounceFalloff(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    float k = a.bounceFalloff > b.bounceFalloff ? a.bounceFalloff : b.bounceFalloff;
    return k > 0 ? k : 0;
}
// The bounce of a pair closing at `speed` (>= 0).
inline float BounceAtSpeed(float restitution, float falloff, float speed) {
    return falloff > 0 ? restitution / (1 + falloff * speed) : restitution;
}
inline float CombinedBounciness(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    float e = Combine(a.bounciness, a.bounceCombine, b.bounciness, b.bounceCombine);
    return e < 0 ? 0 : (e > 1 ? 1 : e);
}

}  // namespace engine::physics
