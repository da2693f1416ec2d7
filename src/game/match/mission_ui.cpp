/*
 * Fills the mission panel from the stage in global::iMissionPlay and the current MissionInfo.
 * ResetUI latches the stage index and Shot spends tries against that latched index, so a change of
 * stage needs ResetUI before the next Shot.
 */
#include "game/match/mission_ui.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/mission_info.h"
#include "game/match/rules.h"
#include "game/uimotion/number_text.h"

void MissionUI::Start() {
    ResetUI();
}

void MissionUI::ResetUI() {
    m_iIndex = global::iMissionPlay;
    const MissionInfo* info = MissionInfo::current.get();
    if (m_txtStage)
        m_txtStage->text = referee::Format(global::GetValue("STAGE"), {std::to_string(m_iIndex + 1)});
    const bool open = info && info->GetStat(m_iIndex) == MissionStat::Active;
    if (m_chipObj) m_chipObj->SetActive(open);
    if (m_txtChip) m_txtChip->text = numtext::Grouped(MissionInfo::GetReward(m_iIndex));
    ShowLife(info ? info->GetEnergy(m_iIndex) : 0);
    if (m_txtDesc && GameManager::Instance) m_txtDesc->text = GameManager::Instance->m_missionData.decs;
}

void MissionUI::Shot() {
    const int left = MissionInfo::current ? MissionInfo::current->ReduceEnergy(m_iIndex) : 0;
    ShowLife(left);
}

// Marker i is opaque while i < tries, so 2 tries give alpha 1, 1, 0.25, and 0 dims them all.
void MissionUI::ShowLife(int tries) {
    for (size_t i = 0; i < m_life.size(); ++i)
        if (engine::Image* img = m_life[i]) img->color.a = static_cast<int>(i) < tries ? 1.0f : 0.25f;
}
