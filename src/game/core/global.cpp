/*
 * Holds the process-wide game state and the operations that change it. Reset fills it from the
 * catalogue and from fixed defaults, once during static initialisation through s_initialised and
 * again whenever it is called. The static members must stay defined above s_initialised, because
 * initialisation within a file follows the order of definition. The scoring functions reach a
 * record through Seat, which logs a bad seat and returns null, and they check for that.
 */
#include "game/core/global.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "engine/core/prefs.h"
#include "game/core/catalogue.h"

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
    iMaxMission = catalogue::kMissionStages;
    fMissioinScrollWidth = 74290;
    iMissionPlay = 0;
    iMultiIndex = 0;
    iMultiRoomIndex = 0;
    bTimeOut = false;
    for (int row = 0; row < catalogue::kRoomRows; ++row)
        for (int col = 0; col < catalogue::kRoomColumns; ++col) {
            const catalogue::RoomRow& r = catalogue::kRooms[row][col];
            // The key counts columns from 1, so column 0 reads ROOM_1 in all four rows.
            roomdata[row][col] = RoomData{
                row, col, r.iLimitScore, r.iChip, r.iReward, r.iLevel, fmt::format("ROOM_{}", col + 1)};
        }
    skillDec = {SkillDec{"공 부수기", "공을 부숩니다"},
                SkillDec{"파워 x2", "공이 5초동안 부스터가 발동합니다"},
                SkillDec{"데미지 x2", "상대방 에너지를 2배 감소 시킵니다"},
                SkillDec{"크기 x2", "모든공을 2배크게 합니다"}};
    for (int i = 0; i < catalogue::kSkillCount; ++i) {
        const catalogue::SkillRow& r = catalogue::kSkills[i];
        // The members left out keep their defaults: type 0, not purchased and locked.
        skillItems[i] = SkillItemInfo{r.strName, r.iPrice, r.iLevel, i};
    }
    valueLookup = nullptr;
    gameMode = GameModeData{};
    gameMode.iMenu = MenuMode::None;
}

std::string global::GetValue(const std::string& key) {
    return valueLookup ? valueLookup(key) : key;
}

// Points go to both the match total and the current run; the best is compared with the run alone.
bool global::SetScore(int seat, int points) {
    Score* s = Seat(seat);
    if (!s) return false;
    if (points == 2) ++s->iDoubleScoreCount;
    s->iScore += points;
    s->iGetScore += points;
    return SetHighScore(seat);
}

// The best must be exceeded: with a best of 3, a run of 3 returns false and a run of 4 returns
// true.
bool global::SetHighScore(int seat) {
    Score* s = Seat(seat);
    if (!s || s->iHighScore >= s->iGetScore) return false;
    s->iHighScore = s->iGetScore;
    return true;
}

// Returns the current run, not the match total in iScore.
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

// Writes the same name into both skill tables. With no lookup installed, the keys themselves
// replace the default names.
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

// Counts on from the value in memory, which Reset leaves at 0. AdsGetCount has to run first if a
// count from an earlier start is to continue.
int global::AdsCountAdd() {
    ++iAdCount;
    engine::Prefs::SetInt(kAdsCountKey, iAdCount);
    return iAdCount;
}

int global::AdsGetCount() {
    iAdCount = engine::Prefs::GetInt(kAdsCountKey, 0);
    return iAdCount;
}
