#include "game/core/global.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "engine/core/prefs.h"

std::string global::AppVersion;
int global::MultiVersion;
std::array<Score, 2> global::score;
std::string global::myRegion;
int global::iInning;
int global::iMyIndex;
GameModeData global::gameMode;
int global::iAdCount;
int global::iMaxMission;
float global::fMissioinScrollWidth;
int global::iMissionPlay;
int global::iMultiIndex;
int global::iMultiRoomIndex;
bool global::bTimeOut;
std::array<std::array<RoomData, 5>, 4> global::roomdata;
std::array<SkillDec, 4> global::skillDec;
std::array<SkillItemInfo, 4> global::skillItems;
std::function<std::string(const std::string&)> global::valueLookup;

namespace {
constexpr const char* kAdsCountKey = "AdsCount";

// {iLimitScore, iChip, iReward, iLevel} by online sub-menu row and room column.
struct RoomRow {
    int limit, chip, reward, level;
};
constexpr RoomRow kRooms[4][5] = {
    {{5, 1000, 2000, 0},
     {10, 5000, 10000, 10},
     {15, 10000, 20000, 20},
     {20, 50000, 100000, 30},
     {20, 100000, 200000, 50}},
    {{5, 1000, 2000, 0},
     {10, 3000, 6000, 5},
     {15, 8000, 16000, 15},
     {20, 35000, 70000, 25},
     {20, 70000, 140000, 40}},
    {{5, 1000, 2000, 0},
     {10, 4000, 8000, 10},
     {15, 8000, 16000, 20},
     {20, 40000, 80000, 30},
     {20, 80000, 160000, 45}},
    {{5, 1000, 2000, 0},
     {10, 2000, 4000, 5},
     {15, 5000, 10000, 15},
     {20, 20000, 40000, 25},
     {20, 50000, 100000, 35}},
};

Score* Seat(int seat) {
    if (seat == 0 || seat == 1) return &global::score[seat];
    spdlog::error("no score record for seat {}", seat);
    return nullptr;
}

// Before main, so the tables are in place for anything that runs first.
const bool s_initialised = (global::Reset(), true);
}  // namespace

void global::Reset() {
    AppVersion = "1.0.5";
    MultiVersion = 1;
    score = {};
    myRegion.clear();
    iInning = 0;
    iMyIndex = 0;
    iAdCount = 0;
    iMaxMission = 140;
    fMissioinScrollWidth = 74290;
    iMissionPlay = 0;
    iMultiIndex = 0;
    iMultiRoomIndex = 0;
    bTimeOut = false;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) {
            const RoomRow& r = kRooms[row][col];
            roomdata[row][col] =
                RoomData{row, col, r.limit, r.chip, r.reward, r.level, fmt::format("ROOM_{}", col + 1)};
        }
    skillDec = {SkillDec{"공 부수기", "공을 부숩니다"},
                SkillDec{"파워 x2", "공이 5초동안 부스터가 발동합니다"},
                SkillDec{"데미지 x2", "상대방 에너지를 2배 감소 시킵니다"},
                SkillDec{"크기 x2", "모든공을 2배크게 합니다"}};
    skillItems = {SkillItemInfo{"공 부수기", 1000, 1, 0}, SkillItemInfo{"파워 X2", 100000, 10, 1},
                  SkillItemInfo{"데미지 X2", 1000000, 30, 2}, SkillItemInfo{"크기 X2", 3000000, 50, 3}};
    valueLookup = nullptr;
    gameMode = GameModeData{};
    gameMode.iMenu = MenuMode::None;
}

std::string global::GetValue(const std::string& key) {
    return valueLookup ? valueLookup(key) : key;
}

bool global::SetScore(int seat, int points) {
    Score* s = Seat(seat);
    if (!s) return false;
    if (points == 2) ++s->iDoubleScoreCount;
    s->iScore += points;
    s->iGetScore += points;
    return SetHighScore(seat);
}

bool global::SetHighScore(int seat) {
    Score* s = Seat(seat);
    if (!s || s->iHighScore >= s->iGetScore) return false;
    s->iHighScore = s->iGetScore;
    return true;
}

int global::GetScore(int seat) {
    Score* s = Seat(seat);
    return s ? s->iGetScore : 0;
}

void global::SetMissBall(int seat) {
    if (Score* s = Seat(seat)) ++s->iFail;
}

void global::ClearMatch() {
    score = {};
    iInning = 1;
    bTimeOut = false;
}

void global::SetSkillName() {
    for (int i = 0; i < 4; ++i) {
        skillDec[i].strName = GetValue(fmt::format("SKILL_{}", i + 1));
        skillDec[i].strDec = GetValue(fmt::format("SKILL_{}_DEC", i + 1));
        skillItems[i].strName = skillDec[i].strName;
    }
}

void global::AdsCountReset() {
    iAdCount = 0;
    engine::Prefs::SetInt(kAdsCountKey, 0);
}

int global::AdsCountAdd() {
    ++iAdCount;
    engine::Prefs::SetInt(kAdsCountKey, iAdCount);
    return iAdCount;
}

int global::AdsGetCount() {
    iAdCount = engine::Prefs::GetInt(kAdsCountKey, 0);
    return iAdCount;
}
