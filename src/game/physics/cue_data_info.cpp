#include "game/physics/cue_data_info.h"

#include <fmt/format.h>

#include "game/core/global.h"

std::array<CueData, CueDataInfo::kCount> CueDataInfo::cues;

namespace {
struct Row {
    const char* name;
    const char* dec;
    int stat, price;
    bool purchased;
    int spin, power, time;
};
// The Korean names stand until a language file has been read.
constexpr Row kRows[CueDataInfo::kCount] = {
    {"일반큐", "일반적인 큐", 2, 0, true, 5, 5, 0},
    {"타임큐", "생각하는 큐", 0, 50000, false, 5, 4, 5},
    {"스핀큐", "시네루만땅 큐", 0, 100000, false, 6, 5, 2},
    {"파워큐", "빠따왕 큐", 0, 200000, false, 5, 6, 3},
    {"신중큐", "스핀에임 큐", 0, 300000, false, 7, 5, 4},
    {"퓨전큐", "파워에임 큐", 0, 500000, false, 6, 6, 5},
    {"회전큐", "파워스핀 큐", 0, 800000, false, 8, 7, 5},
    {"고급큐", "성능좋은 큐", 0, 1000000, false, 8, 8, 8},
    {"은빛큐", "은으로만든 큐", 0, 3000000, false, 8, 9, 8},
    {"황금큐", "최고급 큐", 0, 5000000, false, 10, 10, 10},
};

// Before main, so the catalogue is whole for anything that runs first.
const bool s_initialised = (CueDataInfo::Reset(), true);
}  // namespace

void CueDataInfo::Reset() {
    for (int i = 0; i < kCount; ++i) {
        const Row& r = kRows[i];
        cues[i] = CueData{r.name, r.dec, r.stat, r.price, r.purchased, r.spin, r.power, r.time, 0, 0, 0, i};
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
