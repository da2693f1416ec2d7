#include "game/match/table_world.h"

int TableLayers::NameToLayer(const std::string& name) {
    if (name == "ball") return kBall;
    if (name == "cusion") return kCusion;
    if (name == "cloth") return kCloth;
    if (name == "rail") return kRail;
    return -1;
}

engine::physics::WorldSettings TableWorldSettings() {
    engine::physics::WorldSettings s;
    s.gravity = {0, -200, 0};
    s.bounceThreshold = 0.01f;
    s.sleepThreshold = 0.15f;
    s.defaultContactOffset = 0.00001f;
    s.solverIterations = 16;
    s.velocityIterations = 10;
    return s;
}
