// Mission progress: status and tries of every stage. The game server keeps it; the account data
// sets it up at log-in (SetupMission) and changes are reported back through the slots below, which
// the server client installs (until it does, reports go nowhere).
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "game/core/catalogue.h"

struct MissionStat {
    enum Value : int { Lock = 0, Active = 1, Completed = 2 };
};

struct MissionData {
    int iIndex = 0;
    int iStat = MissionStat::Lock;
    int iEnergy = catalogue::kMissionTries;  // tries left
    int iLevel = 0;
    int iExp = 0;
    int iChip = 1000;  // not used: the reward is GetReward
};

// The server's part in mission progress: saving a stage's tries (done gets 1 when saved) and adding a
// signed amount to the player's chips. The server client registers itself as MissionInfo::server.
class MissionServer {
public:
    virtual ~MissionServer() = default;
    virtual void SaveMission(int iStage, int iEnergy, std::function<void(int)> done) = 0;
    virtual void AddChip(int iChip) = 0;
};

class MissionInfo {
public:
    static constexpr int kStages = 1000;
    static constexpr int kFullEnergy = catalogue::kMissionTries;

    // Created once by DataMgr with the player record.
    static inline std::unique_ptr<MissionInfo> current;

    // Without a server progress stays on the device.
    static inline MissionServer* server = nullptr;

    std::array<MissionData, kStages> mission;
    int m_iStage = 0;  // the highest open stage

    MissionInfo();

    // From the account data: stages below iStage cleared, iStage open with iEnergy tries.
    void SetupMission(int iStage, int iEnergy);

    // Unknown stages read as locked with no tries.
    int GetStat(int i) const;
    int GetEnergy(int i) const;
    bool IsAvailablePlay(int i) const { return GetEnergy(i) > 0; }
    // 1000 chips, 100 more for every ten stages.
    static int GetReward(int i) { return catalogue::MissionReward(i); }

    // Spends a try (never below 0); the highest open stage reports its tries to the server.
    int ReduceEnergy(int i);
    // Local refill, not reported.
    void ResetEnergy(int i);
    // Clears an open stage: opens the next, saves it with full tries and, once that reply is in, pays
    // GetReward(i). A stage that is not open pays nothing and returns false.
    bool Success(int i);

private:
    void Reset();
    MissionData* At(int i);
    const MissionData* At(int i) const;
};
