// A carom-like table for the engine's tests and benchmarks: the world settings the game runs under, a
// cloth plane, four cushion boxes whose noses sit above the balls' centres, and balls of the game's size.
#pragma once

#include <vector>

#include "engine/physics/physics.h"

namespace engine::physics::testing {

inline constexpr float kBallRadius = 0.02706f * 8;
inline constexpr float kBallY = 0.7572526f;
inline constexpr float kClothY = kBallY - kBallRadius;
inline constexpr float kNoseHeight = 1.2f * kBallRadius;  // above the cloth

inline WorldSettings TableSettings() {
    WorldSettings s;
    s.gravity = {0, -200, 0};
    s.bounceThreshold = 0.01f;
    s.sleepThreshold = 0.15f;
    s.defaultContactOffset = 0.00001f;
    s.solverIterations = 16;
    s.velocityIterations = 10;
    return s;
}

// The table's settings without gravity or sleep: bodies keep whatever motion a test gives them.
inline WorldSettings Weightless() {
    WorldSettings s = TableSettings();
    s.gravity = {};
    s.sleepThreshold = 0;
    return s;
}

inline PhysicsMaterial BallSurface() {
    return {.dynamicFriction = 0.05f, .bounciness = 0.95f};
}

struct Table {
    PhysicsWorld world;
    Collider* cloth = nullptr;
    std::vector<Collider*> cushions;
    std::vector<Body*> balls;

    explicit Table(const WorldSettings& s = TableSettings(), PhysicsMaterial clothSurface = {0.2f, 0.0f},
                   PhysicsMaterial cushionSurface = {0.2f, 0.8f})
        : world(s) {
        cloth =
            world.AddStaticPlane({0, 1, 0}, kClothY, {.material = clothSurface, .layer = 9, .tag = "Cloth"});
        // Noses at x = +-10 and z = +-5; each box is 1 thick and rises from the nose height.
        const float h = 0.5f, y = kClothY + kNoseHeight + h;
        ColliderDesc d{.material = cushionSurface, .layer = 10, .tag = "Cushion"};
        cushions.push_back(world.AddStaticBox({0, y, 5 + h}, {11, h, h}, {}, d));
        cushions.push_back(world.AddStaticBox({0, y, -5 - h}, {11, h, h}, {}, d));
        d.tag = "Cushion2";
        cushions.push_back(world.AddStaticBox({10 + h, y, 0}, {h, h, 6}, {}, d));
        cushions.push_back(world.AddStaticBox({-10 - h, y, 0}, {h, h, 6}, {}, d));
    }

    Body* AddBall(float x, float z, float mass = 1.0f, PhysicsMaterial surface = BallSurface()) {
        Body* b = world.CreateBody({.position = {x, kBallY, z},
                                    .mass = mass,
                                    .drag = 0,
                                    .angularDrag = 0,
                                    .maxAngularVelocity = 300,
                                    .maxDepenetrationVelocity = 20});
        world.AddSphere(b, kBallRadius, {.material = surface, .layer = 8, .tag = "Ball"});
        balls.push_back(b);
        return b;
    }

    void Run(float seconds, float dt = 0.001f) {
        int steps = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < steps; ++i) world.Step(dt);
    }
};

}  // namespace engine::physics::testing
