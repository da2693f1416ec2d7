// The scene values the table plays by: ball body, cloth, cushions. Tuned with the fixed world settings
// against reference figures of a real carom table (billiards-sim report prints them all with their
// targets). The gravity is about three times the real one; distances are compared with a real table's as
// ratios, and the cloth's friction coefficients are a real cloth's (a deceleration per g).
#pragma once

#include "engine/physics/material.h"
#include "game/core/table_geometry.h"

struct TableTuning {
    float ballRadius = TableGeometry::kBallRadius;  // collider radius at ball scale 1
    float mass = 0.165f;  // full power with the default cue (impulse 9) starts the ball at 55/s
    // No air drag: on cloth a ball slows by friction, not in proportion to its speed.
    float drag = 0.0f;
    float angularDrag = 0.01f;
    // Sliding friction with the ball's resting 0.05 averages to 0.2 (a sliding ball slows at 40/s^2); the
    // nap slows a rolling ball evenly at about 2/s^2, a twentieth of that: a real cloth's 0.2 and 0.01 of g,
    // so a centre ball rolls after a few percent of its path and follow and draw run as far, in balls, as on
    // a real table. The cloth's spinning friction wears side spin off in a few seconds (about half of it in
    // 2 s of rolling). The cloth takes the bounce out of a ball driven into it: a steep stroke stays on the
    // table.
    engine::physics::PhysicsMaterial cloth{.dynamicFriction = 0.35f,
                                           .bounciness = 0.0f,
                                           .bounceCombine = engine::physics::CombineMode::Minimum,
                                           .rollingFriction = 0.0135f,
                                           .spinningFriction = 0.005f};
    // The rubber keeps less of a hard hit: with the ball's 0.95 it bounces 0.815 / (1 + 0.0018 v), and a
    // gentle hit (under about 3/s into it) the ball's own 0.95, while its grip builds with the blow; so a
    // rolling ball in at 45 degrees keeps 0.88 of its speed at 5/s, 0.8 at 10/s and 0.78 at 40/s, as a real
    // cushion does, head-on 0.8 at once and half once it rolls again. A wall: a ball meeting its top edge
    // is sent back, never lifted.
    engine::physics::PhysicsMaterial cushion{.dynamicFriction = 0.26f,
                                             .bounciness = 0.68f,
                                             .bounceFalloff = 0.0018f,
                                             .slowBounce = 0.92f,
                                             .bounceKnee = 2.25f,
                                             .gripSpeed = 3.5f,
                                             .wall = true};
    engine::physics::PhysicsMaterial rail{.dynamicFriction = 0.3f, .bounciness = 0.3f};
    float noseHeight = 0.582f;  // cushion nose above the cloth, in ball diameters (of the three-ball ball)
};
