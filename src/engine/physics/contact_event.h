// What a step tells its owner about touching pairs.
#pragma once

#include "engine/core/math.h"

namespace engine::physics {

class Collider;

enum class ContactPhase {
    Began,  // the surfaces touched for the first time in this step
    Stay,   // still touching (only when the world reports stays)
    Ended,  // no longer touching, or one side went away (disabled, kinematic, layers no longer meet)
};

// One event per pair and step; a is the collider with the lower id.
struct ContactEvent {
    ContactPhase phase;
    Collider* a;
    Collider* b;
    Vector3 point;   // where the surfaces met, at the start of the step
    Vector3 normal;  // unit, from b towards a
    float impulse;   // normal impulse of the step (mass times velocity)

    Collider* Other(const Collider* self) const { return self == a ? b : a; }
};

}  // namespace engine::physics
