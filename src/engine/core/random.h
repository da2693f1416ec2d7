// The one source of randomness for game code (ball line-ups, flags, tips, cheers): seedable so tests
// and replays are repeatable. Never call rand().
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) : m_engine(seed), m_seed(seed) {}
    void Seed(uint64_t seed) {
        m_engine.seed(seed);
        m_seed = seed;
    }
    uint64_t SeedValue() const { return m_seed; }  // the last seed given (kept in replays)
    // [min, max) for integers, as the engine's integer range is commonly defined.
    int Range(int min, int max);
    // [min, max] for floats.
    float Range(float min, float max);
    float Value() { return Range(0.0f, 1.0f); }
    uint64_t Next() { return m_engine(); }

    // Shared instance; seeded from the clock at start unless a test or tool seeds it.
    static Random& Shared();
    static void SeedShared(uint64_t seed) { Shared().Seed(seed); }

private:
    std::mt19937_64 m_engine;
    uint64_t m_seed;
};

}  // namespace engine
