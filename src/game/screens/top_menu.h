// The menu's top bar: the chip counter, the three-ball rank and the buttons of the side pages (shop,
// rankings, profile, settings). Other screens refresh it through the static hooks after a change.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/uimotion/chip_mgr.h"

class TopMenu : public engine::Component {
public:
    std::vector<engine::GameObject*> m_objMenu;  // side pages
    std::vector<engine::Button*> m_btnObj;       // their buttons, in child order
    int m_iOpenIndex = -1;
    ChipMgr* m_chipMgr = nullptr;
    engine::Text* m_txtRank = nullptr;

    static inline std::function<void()> refreshChip;
    static inline std::function<void()> refreshRank;
    static inline std::function<void()> closeTopMenu;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnClickTopMenu(int i);
    void RefreshRank();

private:
    std::vector<engine::Subscription> m_subs;
};
