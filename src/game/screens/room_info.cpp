/*
 * Fills the four texts of a room card from the room table and the player's level. Refresh writes a
 * player count of zero and SetUserCount replaces it with the real figure, so a later Refresh,
 * including the one in OnEnable, shows zero again.
 */
#include "game/screens/room_info.h"

#include <algorithm>
#include <string>

#include "game/core/global.h"
#include "game/match/rules.h"
#include "game/player/my_info.h"

namespace {

void Set(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace

void RoomInfo::Refresh() {
    // The table is indexed without a check of its own, so row 7 is read as 3 and row -1 as 0.
    const int row = std::clamp(global::iMultiIndex, 0, 3);
    const int col = std::clamp(m_iRoomNum, 0, 4);
    const RoomData& r = global::roomdata[static_cast<size_t>(row)][static_cast<size_t>(col)];
    Set(m_txt[3], referee::Format(global::GetValue("ROOM_PLAYER"), {"0"}));
    Set(m_txt[0], global::GetValue(r.strName));
    // Without a player the level counts as 0, so a room with a positive iLevel takes the
    // ROOM_LEVEL2 text.
    const int level = MyInfo::current ? MyInfo::current->GetLevel() : 0;
    if (m_iRoomNum == 0)
        Set(m_txt[1], "");
    else
        Set(m_txt[1], referee::Format(global::GetValue(level < r.iLevel ? "ROOM_LEVEL2" : "ROOM_LEVEL"),
                                      {std::to_string(r.iLevel)}));
    Set(m_txt[2],
        referee::Format(global::GetValue("ROOM_INFO"),
                        {std::to_string(r.iLimitScore), std::to_string(r.iChip), std::to_string(r.iReward)}));
}

void RoomInfo::SetUserCount(int64_t iCount) {
    Set(m_txt[3], referee::Format(global::GetValue("ROOM_PLAYER"), {std::to_string(iCount)}));
}
