// The three-ball game's opening line-up online: seat 0 draws a z offset for each of the three balls
// and sends the draw ("MuliBallInitPos"), so both tables start alike while matches differ.
#pragma once

#include <array>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "game/core/table_geometry.h"

struct BallLineUp {
    static constexpr float kY = TableGeometry::kBallY;
    static constexpr float kStepZ = 1.25f;
    static constexpr std::array<float, 3> kX{-5, 0, 5};  // balls 0, 1 and 2

    std::array<int, 3> offset{};  // each -1, 0 or 1

    static BallLineUp Draw(engine::Random& rng);
    // From a received call; none when an offset is outside -1..1.
    static bool FromCall(int a, int b, int c, BallLineUp& out);
    engine::Vector3 Position(int ball) const;
};
