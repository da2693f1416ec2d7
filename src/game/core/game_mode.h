// What the player chose in the menus, and the record types of the shared game state.
// The enumerations are plain int constants in a scope, since the selection fields are ints that the
// server and the rooms exchange as numbers: gameMode.iType == GameType::FightMode.
#pragma once

#include <cstdint>
#include <string>

struct MenuMode {
    enum Value : int32_t { None = -1, Multi = 0, Mission = 1, Practice = 2 };
};

struct GameMode {
    enum Value : int32_t { ThreeBall = 0, FourBall = 1 };
};

struct GameType {
    // FightMode: online, energy drained by scores (three-ball), power gauge. NormalMode: online, first to
    // the room's target. SingleMode: alone, no clock. DoubleMode: two players on one device.
    enum Value : int32_t { FightMode = 0, NormalMode = 1, SingleMode = 2, DoubleMode = 3, Mission = 4 };
};

struct GameModeData {
    int iMenu = MenuMode::None;
    int iMode = GameMode::ThreeBall;
    int iType = GameType::FightMode;
    bool bWaitingPractice = false;  // practising alone in an online room; iType is SingleMode meanwhile
    int iRoom = 0;                  // room table column (0..4)
    int iStage = 0;                 // mission stage chosen in the menu (also the table's look)
    int iBotLevel = 0;              // double practice: seat 1 is the computer at this level (1..5)
};

// One seat's record of the current match.
struct Score {
    int iScore = 0;
    int iHighScore = 0;  // best run ("highrun")
    int iFail = 0;       // turns without a point
    float fPercent = 0;
    float fInterval = 0;
    int iIndex = 0;
    bool bTurn = false;
    int iGetScore = 0;  // the current run; reset when the turn passes
    int iInning = 0;
    int iDoubleScoreCount = 0;  // 2-point scores ("bankshot")
};

// One online room class.
struct RoomData {
    int iGameMode = 0;    // row: the online sub-menu index
    int iIndex = 0;       // column
    int iLimitScore = 0;  // points to win; in three-ball fights each player's energy is iLimitScore * 20
    int iChip = 0;        // entry chips and stake
    int iReward = 0;      // paid to the winner
    int iLevel = 0;       // minimum level
    std::string strName;  // localisation key
};

struct SkillItemInfo {
    std::string strName;
    int iPrice = 0;
    int iLevel = 0;
    int iIndex = 0;
    int iType = 0;
    bool bPurchase = false;
    bool bLock = true;
};

struct SkillDec {
    std::string strName;
    std::string strDec;
};
