// The process-wide game state: the menu selection, the score record of the match, the room and skill
// tables and a few shared operations. Plain static data on the game thread; rebuilt with its defaults
// at every start and never saved (only the advert counter mirrors the preference "AdsCount").
//
// Text lookup: GetValue asks the localisation service through the slot `valueLookup`, which that
// service installs when it starts and clears when it goes away. Without it a key reads as itself.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "game/core/game_mode.h"

class global {
public:
    static std::string AppVersion;
    static int MultiVersion;
    static std::array<Score, 2> score;
    static std::string myRegion;
    static int iInning;
    static int iMyIndex;
    static GameModeData gameMode;
    static int iAdCount;
    static int iMaxMission;
    static float fMissioinScrollWidth;
    static int iMissionPlay;
    static int iMultiIndex;
    static int iMultiRoomIndex;
    static bool bTimeOut;
    static std::array<std::array<RoomData, 5>, 4> roomdata;  // [iMultiIndex][iRoom]
    static std::array<SkillDec, 4> skillDec;
    static std::array<SkillItemInfo, 4> skillItems;

    static std::function<std::string(const std::string& key)> valueLookup;

    static std::string GetValue(const std::string& key);

    // Scoring of the current match, by seat (0 or 1; another seat logs an error and changes nothing).
    // SetScore adds 1 or 2 points (2 counts a bank shot) and returns whether the run is a new best.
    static bool SetScore(int seat, int points);
    static bool SetHighScore(int seat);
    static int GetScore(int seat);
    static void SetMissBall(int seat);
    // A match (re)start: both score records zeroed, inning 1, no time-out.
    static void ClearMatch();

    // Skill names and descriptions in the current language ("SKILL_1", "SKILL_1_DEC", ...).
    static void SetSkillName();

    // Refills of exhausted mission tries since the last rewarded advert.
    static void AdsCountReset();
    static int AdsCountAdd();
    static int AdsGetCount();

    // Every field back to its start value, the lookup slot cleared (the start of the program; tests).
    static void Reset();
};
