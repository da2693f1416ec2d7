// The physics world the table plays in: its fixed settings and the layers the table is made of.
#pragma once

#include <cstdint>
#include <string>

#include "engine/physics/world.h"

// Layers of the table. The aim guide sweeps against "ball" and "cusion".
struct TableLayers {
    static constexpr int kBall = 8;
    static constexpr int kCushion = 9;
    static constexpr int kCloth = 10;
    static constexpr int kRail = 11;
    // -1 for a name that is none of the above.
    static int NameToLayer(const std::string& name);
    static std::uint32_t Mask(int layer) { return layer < 0 ? 0u : 1u << layer; }
};

// The world settings the ball tuning was made under; they are not meant to change.
engine::physics::WorldSettings TableWorldSettings();
