// The scene values the table plays by: ball body, cloth, cushions. Tuned against reference figures of
// a real carom table (billiards-sim report prints them); the world settings they go with are fixed.
#pragma once

#include "engine/physics/material.h"

struct TableTuning {
    float ballRadius = 0.02706f;  // collider radius at ball scale 1
    float mass = 0.2f;
    float drag = 0.3f;
    float angularDrag = 0.3f;
    engine::physics::PhysicsMaterial cloth{.dynamicFriction = 0.2f, .bounciness = 0.0f};
    engine::physics::PhysicsMaterial cushion{.dynamicFriction = 0.2f, .bounciness = 0.7f};
    engine::physics::PhysicsMaterial rail{.dynamicFriction = 0.3f, .bounciness = 0.3f};
    float noseHeight = 0.6f;  // cushion nose above the cloth, in ball diameters (of the three-ball ball)
};
