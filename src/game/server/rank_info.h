// The ranking tables filled by the ranking requests and read by the ranking screen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/event.h"

struct RankData {
    int iRank = 0;  // zero-based position; -1 none
    std::string name;
    std::string region;
    int64_t iWin = 0;
    int64_t iInning = 0;
    float fEver = 0;     // iJumsu / iInning
    int64_t iScore = 0;  // not filled by any reply
    int64_t iJumsu = 0;  // points
    int idx = 0;
};

class RankInfo {
public:
    static constexpr int kGames = 2;    // 0 three-ball, 1 four-ball
    static constexpr int kPeriods = 3;  // the "type" sent: 0 authored first tab, 1 weekly, 2 monthly
    static constexpr int kRows = 100;

    template <class T, size_t N>
    using Table = std::array<std::array<std::array<T, N>, kPeriods>, kGames>;

    static Table<RankData, kRows> rank;
    static Table<RankData, 1> myRank;  // every row starts with iRank -1
    static std::array<std::string, 4> day;

    // Raised after a board reply (argument 0): the leaderboard list redraws its rows.
    static inline engine::Event<int> OnRefresh;
    // Raised after the period end texts arrived.
    static inline engine::Event<> OnRefreshTabday;

    // Log-out: every own row back to no rank, no name, no region and zero figures.
    static void InitMyRank();
    // Everything back to the start of the run (tests).
    static void Reset();
};
