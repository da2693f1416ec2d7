// The table's fixed facts, written once: where a ball rests and the physics world the ball tuning was
// made under. The tuning report depends on every one of these values; they are not meant to change.
#pragma once

namespace table {

// A ball's centre at rest on the cloth.
inline constexpr float kBallY = 0.7572526f;

// The cloth between the cushion noses: x -10..10, z -5..5.
inline constexpr float kHalfLength = 10.0f;
inline constexpr float kHalfWidth = 5.0f;

// The world: one fixed step of game time, gravity along -y, and the solver's settings.
struct World {
    static constexpr float kStep = 0.001f;
    static constexpr float kGravityY = -200.0f;
    static constexpr float kBounceThreshold = 0.01f;
    static constexpr float kSleepThreshold = 0.15f;
    static constexpr float kContactOffset = 0.00001f;
    static constexpr int kSolverIterations = 16;
    static constexpr int kVelocityIterations = 10;
};

}  // namespace table
