/*
 * Draws bounded numbers from the object's own engine and offers one shared generator, seeded from
 * the clock on first use.
 */
#include "engine/core/random.h"

#include <chrono>

namespace engine {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // This distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(m_engine);
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> d(min, max);
    float v = d(m_engine);
    return v > max ? max : v;
}

Random& Random::Shared() {
    static Random r(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return r;
}

}  // namespace engine
