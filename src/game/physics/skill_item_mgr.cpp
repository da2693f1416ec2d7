/*
 * Slides the skill panel between its hidden and shown heights at the x of one of two seats.
 * SkillClick hands the pick to GameManager before it closes the panel. The slides share one tag,
 * so each new one stops the last first.
 */
#include "game/physics/skill_item_mgr.h"

#include "engine/ui/rect_transform.h"
#include "game/match/game_manager.h"

namespace {
constexpr int kSlideTag = 7103;
}  // namespace

void SkillItemMgr::Start() {
    if (auto* rt = GetComponent<engine::RectTransform>(); rt && !m_bOpen)
        rt->anchoredPosition = {kSeatX[0], kHiddenY};
}

void SkillItemMgr::OnDestroy() {
    evOnClick.Clear();
}

void SkillItemMgr::ShowSkillItem(int iIndex) {
    // A call while open works as a toggle and closes the panel, whichever seat it names.
    if (m_bOpen) {
        ClickClose();
        return;
    }
    StopAction(kSlideTag, &gameObject());
    m_iPlayerIndex = iIndex == 1 ? 1 : 0;
    m_bOpen = true;
    const float x = kSeatX[m_iPlayerIndex];
    if (auto* rt = GetComponent<engine::RectTransform>()) rt->anchoredPosition = {x, kHiddenY};
    MoveTo(&gameObject(), x, kShownY, 0, 0.3f, 0, kSlideTag, EaseAct::EaseElasticOut);
}

void SkillItemMgr::ClickClose() {
    StopAction(kSlideTag, &gameObject());
    auto* rt = GetComponent<engine::RectTransform>();
    const float x = rt ? rt->anchoredPosition.x : kSeatX[m_iPlayerIndex];
    // A panel already closed but caught short of kHiddenY is sent off again, because its slide was
    // stopped just above.
    if (m_bOpen || (rt && rt->anchoredPosition.y != kHiddenY))
        MoveTo(&gameObject(), x, kHiddenY, 0, 0.2f, 0, kSlideTag);
    m_bOpen = false;
}

void SkillItemMgr::SkillClick(int iSKillIndex) {
    if (GameManager* gm = GameManager::Instance) gm->OnClickSkill(iSKillIndex);
    ClickClose();
}
