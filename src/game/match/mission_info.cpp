/*
 * Keeps the status and tries of all stages in memory and tells the server, when there is one,
 * about the changes it must store. SetupMission overwrites the whole table, so it belongs before
 * play; after that ReduceEnergy spends tries and Success moves m_iStage on. At checks the index
 * for the readers and the changers alike, and each has its own answer for a null result.
 */
#include "game/match/mission_info.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "game/core/global.h"

MissionInfo::MissionInfo() {
    Reset();
}

void MissionInfo::Reset() {
    for (int i = 0; i < kStages; ++i) mission[i] = MissionData{.iIndex = i};
    mission[0].iStat = MissionStat::Active;
    m_iStage = 0;
}

MissionData* MissionInfo::At(int i) {
    // as_const picks the const overload, without which this would call itself. Casting the const
    // away is sound because this overload runs only on a non-const object.
    return const_cast<MissionData*>(std::as_const(*this).At(i));
}

const MissionData* MissionInfo::At(int i) const {
    if (i >= 0 && i < kStages) return &mission[i];
    spdlog::error("no mission stage {}", i);
    return nullptr;
}

void MissionInfo::SetupMission(int iStage, int iEnergy) {
    if (iStage < 0 || iStage >= kStages) {
        spdlog::error("mission progress names stage {}; using {}", iStage,
                      std::clamp(iStage, 0, kStages - 1));
        iStage = std::clamp(iStage, 0, kStages - 1);
    }
    for (int i = 0; i < kStages; ++i)
        mission[i] =
            MissionData{.iIndex = i, .iStat = i < iStage ? MissionStat::Completed : MissionStat::Lock};
    mission[iStage].iStat = MissionStat::Active;
    mission[iStage].iEnergy = iEnergy;
    m_iStage = iStage;
    global::iMissionPlay = iStage;
}

int MissionInfo::GetStat(int i) const {
    const MissionData* m = At(i);
    return m ? m->iStat : MissionStat::Lock;
}

int MissionInfo::GetEnergy(int i) const {
    const MissionData* m = At(i);
    return m ? m->iEnergy : 0;
}

int MissionInfo::ReduceEnergy(int i) {
    MissionData* m = At(i);
    if (!m) return 0;
    m->iEnergy = std::max(0, m->iEnergy - 1);
    if (i == m_iStage && server) server->SaveMission(i, m->iEnergy, nullptr);
    return m->iEnergy;
}

void MissionInfo::ResetEnergy(int i) {
    if (MissionData* m = At(i)) m->iEnergy = kFullEnergy;
}

bool MissionInfo::Success(int i) {
    MissionData* m = At(i);
    if (!m || m->iStat != MissionStat::Active) return false;
    m->iStat = MissionStat::Completed;
    // Only a locked stage is opened, so one already completed keeps its status.
    if (i < global::iMaxMission && i + 1 < kStages && mission[i + 1].iStat == MissionStat::Lock)
        mission[i + 1].iStat = MissionStat::Active;
    m_iStage = i + 1;
    int reward = GetReward(i);
    if (server) {
        // The reward follows the save's reply, whatever it says: chips are the server's to grant.
        server->SaveMission(i + 1, kFullEnergy, [reward](int) {
            // The reply may come long after Success has returned: the reward is held by value and
            // the server pointer is looked at again.
            if (server) server->AddChip(reward);
        });
    }
    return true;
}
