// Stage files are packaged data, but a broken build or an edited install can put anything there: every
// text is read or refused with a message, and whatever is read lies on the table.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "game/match/mission_stage_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StageReadResult r = ParseMissionStage(std::string_view(reinterpret_cast<const char*>(data), size));
    if (r.data.has_value() == !r.error.empty()) std::abort();
    if (r.data)
        for (const engine::Vector3& b : {r.data->ball1, r.data->ball2, r.data->ball3})
            if (!std::isfinite(b.y) || std::fabs(b.x) > 10 || std::fabs(b.z) > 5) std::abort();
    return 0;
}
