// The names the game and the game server exchange for the lobby's player counters and the ranking
// boards. They are stored as keys on the server, so they never change.
#pragma once

#include <array>
#include <string_view>

#include "game/core/catalogue.h"

namespace lobby {

// One player counter per room table row (the online sub-menu) ...
inline constexpr std::array<const char*, catalogue::kRoomRows> kPresenceModes = {
    "user_3ball_0", "user_3ball_1", "user_4ball_0", "user_4ball_1"};
// ... and per room column.
inline constexpr std::array<const char*, catalogue::kRoomColumns> kPresenceFields = {"a", "b", "c", "d", "e"};
// One board per ball game: three-ball, four-ball.
inline constexpr std::array<const char*, 2> kBoardModes = {"record_3_ball", "record_4_ball"};

// The position of name in names, or -1.
template <size_t N>
constexpr int IndexOf(const std::array<const char*, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace lobby
