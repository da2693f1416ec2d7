// The carom table's measures in world units, the one place every part of the game reads them from: the
// table's look and colliders, the match's ball spots, the tools. The cloth between the cushion noses is
// 20 x 10 (x -10..10, z -5..5); ball centres rest at kBallY, one ball radius above the cloth.
#pragma once

struct TableGeometry {
    static constexpr float kBallY = 0.7572526f;     // ball centres at rest
    static constexpr float kBallRadius = 0.02706f;  // at ball scale 1
    static constexpr float kHalfLength = 10.0f;     // cushion nose to the table's centre, along x
    static constexpr float kHalfWidth = 5.0f;       // along z
    static constexpr float kCushionWidth = 0.45f;   // from the nose to the rail
    static constexpr float kCushionHeight = 0.26f;  // the look's nose above the cloth, about 0.6 of a ball
    static constexpr float kCushionTall = 0.5f;     // the collider's height above the nose
    static constexpr float kRailWidth = 1.15f;
    static constexpr float kRailHeight = 0.33f;  // rail top above the cloth
    static constexpr float kShadowY = 0.6292526f;

    // Four-ball balls are larger.
    static constexpr float BallScale(bool fourBall) { return fourBall ? 9.0f : 8.0f; }
    static constexpr float ClothY(bool fourBall) { return kBallY - kBallRadius * BallScale(fourBall); }
};

// The physics world the ball tuning was made under: one fixed step of game time, gravity along -y, and the
// solver's settings. The tuning report depends on every one of these values.
struct TableWorld {
    static constexpr float kStep = 0.001f;
    static constexpr float kGravityY = -200.0f;
    static constexpr float kBounceThreshold = 0.01f;
    static constexpr float kSleepThreshold = 0.15f;
    static constexpr float kContactOffset = 0.00001f;
    static constexpr int kSolverIterations = 16;
    static constexpr int kVelocityIterations = 10;
};
