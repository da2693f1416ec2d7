// The local player's account record. The game server is its authority: the server client fills it
// after log-in and after each reported match; this class holds it and applies the local rules
// (experience and levels, chips, purchases as bit sets).
//
//   MyInfo::current->SetExp(20);                    // true when the level rose
//   uint32_t cues = MyInfo::current->BuyingCue(3);  // the bit set to send with a purchase
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct tag_myInfo {
    int iLevel = 1;
    int64_t iExp = 0;
    int64_t iChip = 0;
    std::string name;
    std::string id;  // account id, set by the log-in flow
    std::array<bool, 32> bPurchasedCue = {true};
    int iCurrentCue = 0;
    std::array<bool, 32> bPurchasedSkill = {true};  // index into global::skillItems
    int iPic = 1;                                   // "image/character/pic_{0}"
    std::string strFlag = "us";                     // "image/flags/{0}"
    std::string strPageUrl;                         // the player's page on the web, from the server
    int64_t iSpare1 = 0, iSpare2 = 0, iSpare3 = 0;
};

// Statistics of one ball game.
struct Record {
    int iRank = 0;  // 0 or less: unranked
    int64_t iTotal = 0;
    int64_t iWin = 0;
    float fPercent = 0;  // win rate, derived by SetRecord
    float fEver = 0;     // points per inning
    int iHighrun = 0;
    int64_t iDoublePoint = 0;
    int64_t iScore = 0;
    int64_t iMiss = 0;
    // Carried but not filled by the game.
    int64_t iLose = 0;
    int64_t iExp = 0;
    int iIndex = 0;
    std::string strName;
    std::string strID;
    int iType = 0;
};

class MyInfo {
public:
    // Created once by DataMgr, kept for the whole run. Tests may reset it.
    static inline std::unique_ptr<MyInfo> current;

    tag_myInfo Info;
    uint32_t itemCue = 0;          // bit i: cue i owned
    uint32_t itemSkill = 0;        // bit i: skill i owned
    std::array<Record, 2> record;  // 0 three-ball, 1 four-ball

    // Back to a fresh account (log-out, and before applying the server's data). The account id stays:
    // it belongs to the log-in, not to the data.
    void Init();

    int GetLevel() const { return Info.iLevel; }
    int64_t GetChip() const { return Info.iChip; }
    const std::string& GetFlag() const { return Info.strFlag; }
    void SetFlag(const std::string& flag) { Info.strFlag = flag; }
    void ChangeName(const std::string& name) { Info.name = name; }
    void ChangePicture(int pic) { Info.iPic = pic; }
    void EquipCue(int cue) { Info.iCurrentCue = cue; }
    void SetChip(int64_t delta) { Info.iChip += delta; }

    // Adds experience; true when the level rose (possibly by several levels).
    bool SetExp(int iMedal);
    // Recomputes the level from the experience alone.
    void CheckLevel();

    // iIndex 0 three-ball, 1 four-ball; fPercent is derived, 0 when nothing was played.
    void SetRecord(int iIndex, int iTotal, int iWin, int iMiss, int iHighrun, int iBankshot, int64_t iScore,
                   float fEver, int iRank);
    void SetRank(int iIndex, int iRank);

    // A confirmed purchase: owned, (for a cue) equipped, and in the bit set.
    void PurchasedCue(int i);
    void PurchasedSkill(int i);
    void BuyCue(int i) { itemCue = SetBit(itemCue, i, 1); }
    void BuySkill(int i) { itemSkill = SetBit(itemSkill, i, 1); }
    // The bit set with item i added, not stored (sent to the server with a purchase request).
    uint32_t BuyingCue(int i) const { return SetBit(itemCue, i, 1); }
    uint32_t BuyingSkill(int i) const { return SetBit(itemSkill, i, 1); }
    // Ownership arrays from the bit sets; item 0 is always owned.
    void CheckAllItemsCue();
    void CheckAllItemsSkill();

    // Positions 0..31. Any other position logs an error and changes nothing (GetBit: false).
    static uint32_t SetBit(uint32_t value, int position, int bit);
    static bool GetBit(uint32_t value, int position);
    static bool IsItemBought(uint32_t value, int i) { return GetBit(value, i); }
};
