// billiards-sim stress: random full-power strokes checked for balls that fly, leave the table or pass
// through one another.
#pragma once

#include <cstdint>

#include "game/scenes/table_sim.h"

struct StressFigures {
    int strokes = 0;
    int violations = 0;
    float highestLift = 0;     // centre above its resting height, in ball radii
    float deepestOverlap = 0;  // of two balls, in ball radii
    float farthestOut = 0;     // centre beyond the cushion noses, in ball radii (negative: inside)
};

// Plays `strokes` random strokes from `seed` (random positions, aims, spin, elevation up to 60 degrees),
// printing each violation as it is found and the figures at the end.
StressFigures RunStress(TableSim& sim, int strokes, std::uint32_t seed, bool verbose);
