/*
 * Checks how two surfaces are merged into one figure: a table runs Combine over pairs of modes in
 * both orders, and single tests cover the limits of the result and the separate modes for friction
 * and bounce.
 */
#include "engine/physics/material.h"

#include <gtest/gtest.h>

using namespace engine::physics;

namespace {

struct CombineCase {
    CombineMode a, b;
    float expected;  // for values 0.2 and 0.5
};

class CombineTable : public ::testing::TestWithParam<CombineCase> {};

TEST_P(CombineTable, HigherModeWins) {
    const CombineCase& c = GetParam();
    EXPECT_FLOAT_EQ(Combine(0.2f, c.a, 0.5f, c.b), c.expected);
    EXPECT_FLOAT_EQ(Combine(0.5f, c.b, 0.2f, c.a), c.expected) << "order of the pair does not matter";
}

using M = CombineMode;
// With 0.2 and 0.5, averaging gives 0.35 and multiplying 0.1, so each rule yields a different
// number and a wrong choice shows.
INSTANTIATE_TEST_SUITE_P(
    Modes, CombineTable,
    ::testing::Values(CombineCase{M::Average, M::Average, 0.35f}, CombineCase{M::Minimum, M::Minimum, 0.2f},
                      CombineCase{M::Multiply, M::Multiply, 0.1f}, CombineCase{M::Maximum, M::Maximum, 0.5f},
                      CombineCase{M::Average, M::Minimum, 0.2f}, CombineCase{M::Minimum, M::Multiply, 0.1f},
                      CombineCase{M::Average, M::Maximum, 0.5f}, CombineCase{M::Multiply, M::Maximum, 0.5f}));

TEST(Material, BouncinessOfAPairStaysWithinZeroAndOne) {
    PhysicsMaterial lively{.dynamicFriction = 0, .bounciness = 0.9f, .bounceCombine = CombineMode::Maximum};
    PhysicsMaterial overdone{.dynamicFriction = 0, .bounciness = 3.0f};
    // Maximum outranks the default Average, so the pair gives 3.0 before the limit brings it down
    // to 1.
    EXPECT_FLOAT_EQ(CombinedBounciness(lively, overdone), 1.0f);
    PhysicsMaterial negative{.dynamicFriction = -1, .bounciness = -1};
    EXPECT_FLOAT_EQ(CombinedBounciness(negative, negative), 0.0f);
    EXPECT_FLOAT_EQ(CombinedFriction(negative, negative), 0.0f);
}

TEST(Material, FrictionAndBounceCombineIndependently) {
    // The ball's stroke shaping sets friction to minimum while bounce stays averaged.
    PhysicsMaterial ball{
        .dynamicFriction = 0.085f, .bounciness = 0.95f, .frictionCombine = CombineMode::Minimum};
    PhysicsMaterial cloth{.dynamicFriction = 0.3f, .bounciness = 0.1f};
    // Minimum outranks the cloth's Average: the smaller of 0.085 and 0.3.
    EXPECT_FLOAT_EQ(CombinedFriction(ball, cloth), 0.085f);
    // Both bounce modes are Average: (0.95 + 0.1) / 2 = 0.525.
    EXPECT_FLOAT_EQ(CombinedBounciness(ball, cloth), 0.525f);
}

}  // namespace
