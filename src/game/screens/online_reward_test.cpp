// The online reward and experience of the local player: room 4's winner against a scoreless loser two
// levels lower, level differences capped at five either way, the loser's share, and four-ball rows
// that add nothing for the average.
#include "game/screens/online_reward.h"

#include <gtest/gtest.h>

namespace {

Score S(int score, int inning) {
    Score s;
    s.iScore = score;
    s.iInning = inning;
    return s;
}

TEST(OnlineReward, WinnerLoserAndLevelCases) {
    const RoomData room{0, 4, 20, 100000, 200000, 50, "ROOM_5"};
    struct Case {
        const char* name;
        int iRoom, row, me, loser;
        Score mine, theirs;
        int loserLevel, myLevel;
        int reward, shown, exp;
        bool win;
    };
    const Case cases[] = {
        // 5*4 + 20 - 2, plus twice the average 10/4 = 2.5 -> 5.
        {"room 4 winner over a scoreless loser two levels lower", 4, 0, 0, 1, S(10, 4), S(0, 4), 8, 10,
         400000, 400000, 38 + 5, true},
        {"the same in a four-ball row: no average", 4, 2, 0, 1, S(10, 4), S(0, 4), 8, 10, 400000, 400000, 38,
         true},
        {"loser five or more levels higher: +5", 1, 2, 0, 1, S(3, 3), S(2, 3), 30, 10, 200000, 200000, 15 + 5,
         true},
        {"loser five or more levels lower: -5", 1, 2, 1, 0, S(2, 3), S(1, 3), 1, 12, 200000, 200000, 15 - 5,
         true},
        {"loser: 5 plus twice the average, no reward, the room's reward shown", 2, 1, 1, 1, S(6, 4), S(9, 4),
         1, 1, 0, 200000, 5 + 3, false},
        {"scoreless loser: the shown amount doubles", 2, 0, 0, 0, S(0, 3), S(9, 3), 1, 1, 0, 400000, 5,
         false},
        {"no innings: the average is 0", 0, 0, 1, 0, S(0, 0), S(0, 0), 1, 1, 400000, 400000, 20, true},
    };
    for (const Case& c : cases) {
        std::array<Score, 2> score{};
        score[static_cast<size_t>(c.me)] = c.mine;
        score[static_cast<size_t>(1 - c.me)] = c.theirs;
        const OnlineReward r =
            ComputeOnlineReward(room, c.iRoom, c.row, c.me, c.loser, score, c.loserLevel, c.myLevel);
        EXPECT_EQ(r.reward, c.reward) << c.name;
        EXPECT_EQ(r.shown, c.shown) << c.name;
        EXPECT_EQ(r.exp, c.exp) << c.name;
        EXPECT_EQ(r.win, c.win) << c.name;
    }
}

}  // namespace
