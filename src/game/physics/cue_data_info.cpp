/*
 * Fills the cue table from the shared catalogue before main; SetName later replaces its texts with
 * those of the current language.
 */
#include "game/physics/cue_data_info.h"

#include <fmt/format.h>

#include "game/core/catalogue.h"
#include "game/core/global.h"

// Defined above s_initialised because initialisation within a file follows definition order, and
// Reset needs a constructed table.
std::array<CueData, CueDataInfo::kCount> CueDataInfo::cues;

namespace {
// Before main, so the catalogue is whole for anything that runs first.
const bool s_initialised = (CueDataInfo::Reset(), true);
}  // namespace

void CueDataInfo::Reset() {
    for (int i = 0; i < kCount; ++i) {
        const catalogue::CueRow& r = catalogue::kCues[i];
        const bool own = i == catalogue::kFreeCue;
        // Only the free cue starts owned and in use. A repeated Reset drops purchases and
        // translated texts.
        cues[i] = CueData{r.name, r.dec, own ? 2 : 0, r.iPrice, own, r.iSpin, r.iPower, r.iTime, 0, 0, 0, i};
    }
}

std::string CueDataInfo::NameKey(int row) {
    return fmt::format("CUE_{}", row + 1);
}
std::string CueDataInfo::DecKey(int row) {
    return fmt::format("CUE_{}_DEC", row + 1);
}

void CueDataInfo::SetName() {
    for (int i = 0; i < kCount; ++i) {
        cues[i].name = global::GetValue(NameKey(i));
        cues[i].dec = global::GetValue(DecKey(i));
    }
}
