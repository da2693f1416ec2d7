// The yaw of a ball's motion on the cloth, in degrees (0 along +z, 90 along +x), as the skill effects
// turn with it.
#pragma once

#include <cmath>

#include "engine/core/math.h"

inline float SkillHeading(engine::Vector3 v, float atRest = 0) {
    if (v.x * v.x + v.z * v.z < 1e-8f) return atRest;
    return std::atan2(v.x, v.z) * engine::Mathf::Rad2Deg;
}
