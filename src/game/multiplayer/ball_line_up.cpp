/*
 * Draws, checks and places the opening offsets; FromCall leaves its output untouched on refusal,
 * and Position needs a ball index from 0 to 2.
 */
#include "game/multiplayer/ball_line_up.h"

BallLineUp BallLineUp::Draw(engine::Random& rng) {
    BallLineUp l;
    for (int& o : l.offset) o = rng.Range(-1, 2);
    return l;
}

bool BallLineUp::FromCall(int a, int b, int c, BallLineUp& out) {
    for (int o : {a, b, c})
        if (o < -1 || o > 1) return false;
    out.offset = {a, b, c};
    return true;
}

engine::Vector3 BallLineUp::Position(int ball) const {
    return {kX[size_t(ball)], kY, kStepZ * float(offset[size_t(ball)])};
}
