/*
 * Maps the table's layer names to layer numbers and fills the physics settings from the constants
 * in TableWorld.
 */
#include "game/match/table_world.h"

#include "game/core/table_geometry.h"

int TableLayers::NameToLayer(const std::string& name) {
    if (name == "ball") return kBall;
    if (name == "cusion") return kCushion;
    if (name == "cloth") return kCloth;
    if (name == "rail") return kRail;
    // The match is exact, so "Ball" ends here too; Mask turns -1 into 0, which selects no layer.
    return -1;
}

engine::physics::WorldSettings TableWorldSettings() {
    engine::physics::WorldSettings s;
    using W = TableWorld;
    s.gravity = {0, W::kGravityY, 0};
    s.bounceThreshold = W::kBounceThreshold;
    s.sleepThreshold = W::kSleepThreshold;
    s.defaultContactOffset = W::kContactOffset;
    s.solverIterations = W::kSolverIterations;
    s.velocityIterations = W::kVelocityIterations;
    return s;
}
