// One card of the menu's room list: the room's name, its level requirement, its rules and how many
// players are in it now, for the online rule chosen (global::iMultiIndex).
#pragma once

#include <array>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"

class RoomInfo : public engine::Component {
public:
    int m_iRoomNum = 0;
    // [0] name, [1] level requirement, [2] rules, [3] player count.
    std::array<engine::Text*, 4> m_txt{};

    void OnEnable() override { Refresh(); }
    void Refresh();
    void SetUserCount(int64_t iCount);
};
