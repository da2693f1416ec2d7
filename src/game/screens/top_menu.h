// The menu's top bar: the chip counter, the three-ball rank and the buttons of the side pages (shop,
// rankings, profile, settings). Other screens refresh it through the static calls after a change; they do
// nothing while no top bar exists.
#pragma once

#include <vector>

#include "engine/core/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/uimotion/chip_mgr.h"

class TopMenu : public engine::Single<TopMenu> {
public:
    std::vector<engine::GameObject*> m_objMenu;  // side pages
    std::vector<engine::Button*> m_btnObj;       // their buttons, in child order
    int m_iOpenIndex = -1;
    ChipMgr* m_chipMgr = nullptr;
    engine::Text* m_txtRank = nullptr;

    static void refreshChip() {
        if (Instance && Instance->m_chipMgr) Instance->m_chipMgr->SetCoin();
    }
    static void refreshRank() {
        if (Instance) Instance->RefreshRank();
    }
    static void closeTopMenu() {
        if (Instance) Instance->m_iOpenIndex = -1;
    }

    void Start() override;
    void OnClickTopMenu(int i);
    void RefreshRank();

private:
    std::vector<engine::Subscription> m_subs;
};
