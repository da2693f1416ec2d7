// Surface of a collider: how it rubs and how it bounces against another surface.
#pragma once

#include <cmath>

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
    // A slow hit bounces livelier than that curve: slowBounce more at a touch, fading out as the closing
    // speed passes bounceKnee (gone by twice it), as rubber keeps most of a gentle push and loses more of a
    // hard one to its own damping; never livelier than the livelier surface alone (the ball's own bounce).
    float slowBounce = 0.0f;
    float bounceKnee = 1.0f;
    // How the grip builds with the blow: a ball meeting the surface at a closing speed v is held by
    // dynamicFriction x (1 - exp(-(v / gripSpeed)^2)). A slow ball barely dents the rubber and slips along
    // its nose; a hard one beds in and is held fully. Zero: full grip at every speed.
    float gripSpeed = 0.0f;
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
// How a pair answers a blow by its speed: the surface that has the figures (the cushion's rubber) sets them.
struct ImpactResponse {
    float falloff = 0;     // see PhysicsMaterial::bounceFalloff
    float slowBounce = 0;  // see PhysicsMaterial::slowBounce
    float knee2 = 1;       // bounceKnee squared
    float grip2 = 0;       // gripSpeed squared
    float ceiling = 1;     // a slow hit bounces no livelier than the livelier surface alone
};
inline ImpactResponse CombinedImpact(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    const PhysicsMaterial& m =
        a.bounceFalloff + a.slowBounce + a.gripSpeed >= b.bounceFalloff + b.slowBounce + b.gripSpeed ? a : b;
    ImpactResponse r;
    r.falloff = m.bounceFalloff > 0 ? m.bounceFalloff : 0;
    r.slowBounce = m.slowBounce > 0 ? m.slowBounce : 0;
    r.knee2 = m.bounceKnee > 0 ? m.bounceKnee * m.bounceKnee : 1;
    r.grip2 = m.gripSpeed > 0 ? m.gripSpeed * m.gripSpeed : 0;
    const float lively = a.bounciness > b.bounciness ? a.bounciness : b.bounciness;
    r.ceiling = lively < 1 ? lively : 1;
    return r;
}
// The bounce of a pair closing at `speed` (>= 0), within [0, 1].
inline float BounceAtSpeed(float restitution, const ImpactResponse& r, float speed) {
    float e = r.falloff > 0 ? restitution / (1 + r.falloff * speed) : restitution;
    if (r.slowBounce > 0) {
        e += r.slowBounce * std::exp(-speed * speed / r.knee2);
        if (e > r.ceiling) e = r.ceiling;
    }
    return e < 1 ? e : 1;
}
// The share of its friction a pair grips with when it meets at `speed` (>= 0).
inline float GripAtSpeed(const ImpactResponse& r, float speed) {
    return r.grip2 > 0 ? 1 - std::exp(-speed * speed / r.grip2) : 1;
}
inline float CombinedBounciness(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    float e = Combine(a.bounciness, a.bounceCombine, b.bounciness, b.bounceCombine);
    return e < 0 ? 0 : (e > 1 ? 1 : e);
}

}  // namespace engine::physics
