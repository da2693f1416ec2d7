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
};

float Combine(float a, CombineMode modeA, float b, CombineMode modeB);
// Friction and bounciness of a touching pair; bounciness is kept within [0, 1] so that no contact adds
// energy.
float CombinedFriction(const PhysicsMaterial& a, const PhysicsMaterial& b);
float CombinedBounciness(const PhysicsMaterial& a, const PhysicsMaterial& b);

}  // namespace engine::physics
