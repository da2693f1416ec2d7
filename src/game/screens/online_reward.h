// What an online match pays the local player: the chips won (sent to the server), the amount shown
// flying to the winner's card, and the experience gained, from the room, both seats' records and the
// two players' levels.
#pragma once

#include <array>

#include "game/core/game_mode.h"

struct OnlineReward {
    int reward = 0;  // chips the local player wins
    int shown = 0;   // the amount shown on the results screen
    int exp = 0;     // experience gained
    bool win = false;
    float average = 0;  // the local player's points per inning
};

// me and loser are seats; multiIndex is the room table row (0, 1 three-ball; 2, 3 four-ball).
OnlineReward ComputeOnlineReward(const RoomData& room, int iRoom, int multiIndex, int me, int loser,
                                 const std::array<Score, 2>& score, int loserLevel, int myLevel);
