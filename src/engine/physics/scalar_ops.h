// Small helpers the physics sources share, inline so that the step's loops keep them in registers.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/math.h"

namespace engine::physics {

inline bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// v with the components whose bit (xBit, then the next two for y and z) is set in constraints zeroed.
inline Vector3 Mask(Vector3 v, std::uint8_t constraints, std::uint8_t xBit) {
    if (constraints & xBit) v.x = 0;
    if (constraints & (xBit << 1)) v.y = 0;
    if (constraints & (xBit << 2)) v.z = 0;
    return v;
}

// Plain comparisons, not std::max/min: the same results as the loops were tuned with, NaN included.
inline float Max(float a, float b) {
    return a > b ? a : b;
}
inline float Min(float a, float b) {
    return a < b ? a : b;
}

}  // namespace engine::physics
