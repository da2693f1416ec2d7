#include "game/match/data_mgr.h"

#include <memory>

#include "game/match/mission_info.h"
#include "game/player/my_info.h"

void DataMgr::ServiceAwake() {
    // Records made before (by a test or a tool) are kept: replacing them would drop what they hold.
    if (!MyInfo::current) MyInfo::current = std::make_unique<MyInfo>();
    if (!MissionInfo::current) MissionInfo::current = std::make_unique<MissionInfo>();
}
