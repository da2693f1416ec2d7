/*
 * Settles one finished match for the seat given as me. Losing pays a flat 5 experience, winning
 * adds room, shut-out and level terms, and both outcomes then share the average bonus.
 */
#include "game/screens/online_reward.h"

#include <algorithm>

OnlineReward ComputeOnlineReward(const RoomData& room, int iRoom, int multiIndex, int me, int loser,
                                 const std::array<Score, 2>& score, int loserLevel, int myLevel) {
    OnlineReward r;
    const Score& mine = score[static_cast<size_t>(me)];
    r.average = mine.iInning <= 0 ? 0.0f : static_cast<float>(mine.iScore) / static_cast<float>(mine.iInning);
    r.reward = room.iReward;
    if (loser == me) {
        // The loser sees what the winner takes, so a scoreless loss doubles it here as well.
        r.shown = mine.iScore <= 0 ? 2 * room.iReward : room.iReward;
        r.reward = 0;
        r.exp = 5;
        r.win = false;
    } else {
        r.win = true;
        r.exp = 5 * iRoom + 10;
        if (score[static_cast<size_t>(loser)].iScore <= 0) {
            r.reward *= 2;
            r.exp = 5 * iRoom + 20;
        }
        const int d = loserLevel - myLevel;
        // A loser two levels below gives d = -2 and costs 2.
        r.exp += d > 0 ? std::min(d, 5) : -std::min(-d, 5);
        r.shown = r.reward;
    }
    if (multiIndex == 0 || multiIndex == 1) r.exp += static_cast<int>(2 * r.average);
    return r;
}
