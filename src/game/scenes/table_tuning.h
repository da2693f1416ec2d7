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
    // Sliding friction with the ball's resting 0.05 averages to 0.0635; the nap slows a rolling ball evenly
    // (1.6/s^2), which lets a third of the power run one and a bit table lengths. The cloth's spinning
    // friction wears side spin off in a few seconds (about half of it in 2 s of rolling). The cloth takes
    // the bounce out of a ball driven into it: a steep stroke stays on the table.
    engine::physics::PhysicsMaterial cloth{.dynamicFriction = 0.077f,
                                           .bounciness = 0.0f,
                                           .bounceCombine = engine::physics::CombineMode::Minimum,
                                           .rollingFriction = 0.0113f,
                                           .spinningFriction = 0.005f};
    // The rubber keeps less of a hard hit: with the ball's 0.95 it bounces 0.85 / (1 + 0.0055 v), so a
    // rolling ball in at 45 degrees keeps about 0.8 of its speed when slow and 0.76 at 40/s. A wall: a ball
    // meeting its top edge is sent back, never lifted onto it.
    engine::physics::PhysicsMaterial cushion{
        .dynamicFriction = 0.261f, .bounciness = 0.747f, .bounceFalloff = 0.0055f, .wall = true};
    engine::physics::PhysicsMaterial rail{.dynamicFriction = 0.3f, .bounciness = 0.3f};
    float noseHeight = 0.6f;  // cushion nose above the cloth, in ball diameters (of the three-ball ball)
};
