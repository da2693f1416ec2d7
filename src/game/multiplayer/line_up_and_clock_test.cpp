/*
 * Tests the opening line-up and the match clock without a network, passing values straight from a
 * sending object to a receiving one.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/multiplayer/ball_line_up.h"
#include "game/multiplayer/match_clock.h"

namespace {

TEST(BallLineUp, DrawsEachOffsetFromMinusOneToOneAndPlacesOnTheSpots) {
    engine::Random rng(7);
    std::set<std::array<int, 3>> seen;
    std::set<int> offsets;
    // Three offsets with three values each give 27 line-ups; 300 draws from a fixed seed reach
    // them all, and do so the same way each run.
    for (int i = 0; i < 300; ++i) {
        BallLineUp l = BallLineUp::Draw(rng);
        seen.insert(l.offset);
        for (int o : l.offset) offsets.insert(o);
        // The receiving device places the same balls from the call's arguments.
        BallLineUp there;
        ASSERT_TRUE(BallLineUp::FromCall(l.offset[0], l.offset[1], l.offset[2], there));
        for (int b = 0; b < 3; ++b) {
            EXPECT_EQ(there.Position(b).x, l.Position(b).x);
            EXPECT_EQ(there.Position(b).z, l.Position(b).z);
        }
    }
    EXPECT_EQ(offsets, (std::set<int>{-1, 0, 1}));
    EXPECT_EQ(seen.size(), 27u);  // every line-up turns up
    BallLineUp l;
    ASSERT_TRUE(BallLineUp::FromCall(-1, 0, 1, l));
    EXPECT_EQ(l.Position(0).x, -5);
    EXPECT_EQ(l.Position(0).z, -1.25f);
    EXPECT_EQ(l.Position(1).z, 0);
    EXPECT_EQ(l.Position(2).x, 5);
    EXPECT_EQ(l.Position(2).z, 1.25f);
    EXPECT_EQ(l.Position(2).y, 0.7572526f);
    for (auto bad : {std::array<int, 3>{2, 0, 0}, {0, -2, 0}, {0, 0, 100}}) {
        // A copy goes in so that the test can show a refused call leaves the earlier offsets
        // alone.
        BallLineUp keep = l;
        EXPECT_FALSE(BallLineUp::FromCall(bad[0], bad[1], bad[2], keep));
        EXPECT_EQ(keep.offset, l.offset);
    }
}

TEST(MatchClock, CountsOnTheOwnerAndFollowsItsTicksElsewhere) {
    MatchClock owner, other;
    // 500 frames of 0.25 s make 125 s, or 2 * 60 + 5, hence "02:05". A quarter is exact in binary,
    // so the sum has no rounding error.
    for (int i = 0; i < 125 * 4; ++i) {  // 125 s in quarter-second frames
        owner.Tick(0.25f, true);
        other.Tick(0.25f, false);
    }
    EXPECT_EQ(owner.Seconds(), 125);
    EXPECT_EQ(owner.Label(), "02:05");
    EXPECT_EQ(other.Seconds(), 0);
    std::vector<uint8_t> tick;
    owner.Serialize(tick);
    ASSERT_EQ(tick.size(), 4u);
    EXPECT_TRUE(other.Receive(tick));
    EXPECT_EQ(other.Label(), "02:05");
    // The first three have the wrong length; the last has the right one and is refused for its
    // value.
    for (std::vector<uint8_t> bad : {std::vector<uint8_t>{}, {1, 2, 3}, {1, 2, 3, 4, 5}, {0, 0, 0, 0x80}})
        EXPECT_FALSE(other.Receive(bad));
    EXPECT_EQ(other.Seconds(), 125);
}

}  // namespace
