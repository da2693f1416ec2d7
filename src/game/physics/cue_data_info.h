// The cue catalogue: ten cues with their price and their spin, power and time stats, as the shared
// catalogue holds them, plus the player's state of each. The cue rig, the shot clock and the shop read
// it; the shop keeps iStat and bPurchased current, the language files name and dec.
#pragma once

#include <array>
#include <string>

#include "game/core/catalogue.h"

struct CueData {
    std::string name;
    std::string dec;
    int iStat = 0;  // 0 not owned, 1 owned, 2 in use
    int iPrice = 0;
    bool bPurchased = false;
    int iSpin = 0;   // spin offset scale: catalogue::SpinScale
    int iPower = 0;  // stroke strength at full power: catalogue::FullPower
    int iTime = 0;   // turn time limit: catalogue::TurnSeconds
    int iEnergy = 0;
    int iExp = 0;
    int iType = 0;
    int iIndex = 0;
};

class CueDataInfo {
public:
    static constexpr int kCount = catalogue::kCueCount;
    static std::array<CueData, kCount> cues;

    // Names and descriptions in the current language: "CUE_1".."CUE_10" and "CUE_1_DEC"..
    static void SetName();
    static std::string NameKey(int row);
    static std::string DecKey(int row);

    // The catalogue as the game ships it (the start of the program; tests).
    static void Reset();
};
