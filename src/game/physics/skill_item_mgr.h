// The skill selector: a panel of the four skills that drops in beside the seat whose power gauge is
// full, and lifts away after a pick, at the stroke or at a time-out.
#pragma once

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "game/uimotion/my_action.h"

class SkillItemMgr : public engine::Single<SkillItemMgr, MyAction> {
public:
    static constexpr float kShownY = -61, kHiddenY = 622;
    static constexpr float kSeatX[2] = {-882, 895};

    static inline engine::Event<int> evOnClick;  // the clicked skill; every enabled item listens
    int m_iPlayerIndex = 0;
    bool m_bOpen = false;

    void ShowSkillItem(int iIndex);
    void ClickClose();
    void SkillClick(int iSKillIndex);
    static void ClickItem(int iIndex) { evOnClick.Invoke(iIndex); }

    void Start() override;
    void OnDestroy() override;
};
