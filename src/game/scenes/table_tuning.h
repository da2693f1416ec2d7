// The scene values the table plays by: ball body, cloth, cushions. Tuned with the fixed world settings
// against reference figures of a real carom table (billiards-sim report prints them all with their
// targets). The gravity is about three times the real one, so the cloth's friction is about a third of a
// real cloth's, which keeps the distances of a slide for a given speed.
#pragma once

#include "engine/physics/material.h"
#include "game/core/table_geometry.h"

struct TableTuning {
    float ballRadius = TableGeometry::kBallRadius;  // collider radius at ball scale 1
    float mass = 0.165f;  // full power with the default cue (impulse 9) starts the ball at 55/s
    float drag = 0.01f;
    float angularDrag = 0.02f;
    // Sliding friction with the ball's resting 0.05 averages to 0.0525; the nap slows a rolling ball evenly
    // (2/s^2), which lets a full stroke run four table lengths while a third of it runs one and a bit.
    engine::physics::PhysicsMaterial cloth{.dynamicFriction = 0.055f,
                                           .bounciness = 0.0f,
                                           .bounceCombine = engine::physics::CombineMode::Minimum,
                                           .rollingFriction = 0.014f};
    engine::physics::PhysicsMaterial cushion{.dynamicFriction = 0.17f, .bounciness = 0.8f, .wall = true};
    engine::physics::PhysicsMaterial rail{.dynamicFriction = 0.3f, .bounciness = 0.3f};
    float noseHeight = 0.65f;  // cushion nose above the cloth, in ball diameters (of the three-ball ball)
};
