/*
 * Holds the ranking tables; the own rows get their start value and every reset from one builder,
 * because position 0 would read as first place.
 */
#include "game/server/rank_info.h"

namespace {

RankInfo::Table<RankData, 1> FreshMyRank() {
    RankInfo::Table<RankData, 1> t{};
    for (auto& game : t)
        for (auto& period : game) period[0].iRank = -1;
    return t;
}

}  // namespace

RankInfo::Table<RankData, RankInfo::kRows> RankInfo::rank;
RankInfo::Table<RankData, 1> RankInfo::myRank = FreshMyRank();
std::array<std::string, 4> RankInfo::day;

void RankInfo::InitMyRank() {
    myRank = FreshMyRank();
}

void RankInfo::Reset() {
    rank = {};
    InitMyRank();
    day = {};
}
