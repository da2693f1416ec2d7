/*
 * Applies the local rules to the player's account data. Ownership is held twice, as bit sets
 * (itemCue, itemSkill) and as bool arrays in Info: a confirmed purchase updates both, and the
 * CheckAllItems methods rebuild the arrays from the bits. After a bit set is replaced, the
 * matching CheckAllItems call is needed before the array can be relied on.
 */
#include "game/player/my_info.h"

#include <spdlog/spdlog.h>

#include "game/core/catalogue.h"
#include "game/player/grade.h"

namespace {
constexpr const char* kBadItemIndex = "유효하지 않은 아이템 인덱스입니다.";

bool ValidPosition(int position) {
    return position >= 0 && position < 32;
}

// The pointer refers into the caller's array; on null the error is already logged and callers just
// return.
Record* RecordAt(std::array<Record, 2>& records, int index) {
    if (index == 0 || index == 1) return &records[index];
    spdlog::error("no statistics record for ball game {}", index);
    return nullptr;
}
}  // namespace

void MyInfo::Init() {
    // The id is moved out first because the next assignment overwrites the whole struct.
    std::string id = std::move(Info.id);
    Info = tag_myInfo{};
    Info.id = std::move(id);
    itemCue = 0;
    itemSkill = 0;
    record = {};
}

// The experience is added even when the result is false. A negative amount can lower iExp but not
// the level, unlike CheckLevel, which may lower it.
bool MyInfo::SetExp(int iMedal) {
    Info.iExp += iMedal;
    if (Info.iExp < Grade::GetGrade(Info.iLevel)) return false;
    Info.iLevel = Grade::LevelAfter(Info.iLevel, Info.iExp);
    return true;
}

void MyInfo::CheckLevel() {
    Info.iLevel = catalogue::LevelForExperience(Info.iExp);
}

void MyInfo::SetRecord(int iIndex, int iTotal, int iWin, int iMiss, int iHighrun, int iBankshot,
                       int64_t iScore, float fEver, int iRank) {
    Record* r = RecordAt(record, iIndex);
    if (!r) return;
    r->iTotal = iTotal;
    r->iWin = iWin;
    r->iMiss = iMiss;
    r->iHighrun = iHighrun;
    r->iDoublePoint = iBankshot;
    r->iScore = iScore;
    r->fEver = fEver;
    r->iRank = iRank;
    // Both operands become float before dividing, since 2 / 8 in integers would give 0 instead of
    // 25 percent; the iTotal test prevents a division by zero.
    r->fPercent =
        iTotal > 0 && iWin > 0 ? static_cast<float>(iWin) / static_cast<float>(iTotal) * 100.0f : 0.0f;
}

void MyInfo::SetRank(int iIndex, int iRank) {
    if (Record* r = RecordAt(record, iIndex)) r->iRank = iRank;
}

void MyInfo::PurchasedCue(int i) {
    // The check has to come before the array access, which has no bounds check of its own.
    if (!ValidPosition(i)) {
        spdlog::error(kBadItemIndex);
        return;
    }
    Info.bPurchasedCue[i] = true;
    EquipCue(i);
    itemCue = SetBit(itemCue, i, 1);
}

void MyInfo::PurchasedSkill(int i) {
    if (!ValidPosition(i)) {
        spdlog::error(kBadItemIndex);
        return;
    }
    Info.bPurchasedSkill[i] = true;
    itemSkill = SetBit(itemSkill, i, 1);
}

// Every entry is overwritten, so a cue whose bit is clear is lost. The free cue is set in the
// array only; itemCue keeps its value.
void MyInfo::CheckAllItemsCue() {
    for (int i = 0; i < 32; ++i) Info.bPurchasedCue[i] = GetBit(itemCue, i);
    Info.bPurchasedCue[catalogue::kFreeCue] = true;
}

void MyInfo::CheckAllItemsSkill() {
    for (int i = 0; i < 32; ++i) Info.bPurchasedSkill[i] = GetBit(itemSkill, i);
    Info.bPurchasedSkill[catalogue::kFreeSkill] = true;
}

uint32_t MyInfo::SetBit(uint32_t value, int position, int bit) {
    if (!ValidPosition(position)) {
        spdlog::error(kBadItemIndex);
        return value;
    }
    // The one is unsigned so that position 31 gives 0x80000000 without touching a sign bit.
    uint32_t mask = uint32_t{1} << position;
    return bit ? value | mask : value & ~mask;
}

bool MyInfo::GetBit(uint32_t value, int position) {
    if (!ValidPosition(position)) {
        spdlog::error(kBadItemIndex);
        return false;
    }
    return (value >> position) & 1;
}
