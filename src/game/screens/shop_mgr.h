// The shop page: tabs (cues, skills), cue cards with stat bars and equip/unequip, skill cards with level
// locks, and purchases charged by the game server and applied to the player record only on success.
//
//   ShopMgr::Instance->OnSelect(1);        // the skill tab
//   ShopMgr::Instance->CueBuy(5);          // from the purchase confirmation's buy button
#pragma once

#include <array>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/localization/shop_purchases.h"
#include "game/physics/cue_stat_gage.h"
#include "game/uimotion/my_action.h"

class ShopMgr : public engine::Single<ShopMgr>, public ShopPurchases {
public:
    std::vector<engine::GameObject*> m_scroll;  // the tab pages

    // The items subscribe to these.
    engine::Event<int> ClickEquipQue;  // a cue was chosen for equipping
    engine::Event<int> OnClicker;      // a tab was selected
    engine::Event<int> RefreshSkill;   // a skill's ownership changed

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void target(int i);  // a tab button: select it with a click
    void OnSelect(int i);
    void CueBuy(int i) override;
    void SkillBuy(int i) override;
    void ChipBuy(int) {}
    // A purchase waits for the server: a second press of buy sends nothing.
    bool Buying() const { return m_bBuying; }

private:
    bool m_bBuying = false;
};

class ShopTab : public engine::Component {
public:
    int m_iIndex = 0;
    engine::Image* m_img = nullptr;
    engine::Button* m_btn = nullptr;
    engine::Text* m_txt = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Recolour(int selected);

private:
    engine::Subscription m_sub = 0, m_click = 0;
};

class ItemCue : public MyAction {
public:
    int m_iIndex = 0;  // catalogue row
    engine::Image* m_imgCue = nullptr;
    engine::Text* m_txtName = nullptr;
    engine::Text* m_txtDec = nullptr;
    engine::Text* m_txtEquip = nullptr;
    engine::Text* m_txtPrice = nullptr;
    engine::Image* m_statBox = nullptr;
    engine::Button* m_btnPrice = nullptr;
    engine::Button* m_btnEquip = nullptr;
    engine::GameObject* m_Shine = nullptr;
    std::array<CueStatGage*, 3> m_cueStat{};    // spin, power, time
    std::array<engine::Color, 3> m_spriteBg{};  // not owned, owned, equipped
    int m_iStat = 0;                            // 0 not owned, 1 owned, 2 equipped
    engine::Image* m_bg = nullptr;
    engine::Button* m_btnItem = nullptr;  // the whole card

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Equip();
    void UnEquip();
    void OnClickEquip(int i);
    void OnPress();

private:
    void ShowState();
    bool m_bStarted = false;
    engine::Subscription m_sub = 0, m_click = 0, m_equip = 0;
};

class Item_skill : public engine::Component {
public:
    int m_iIndex = 0;
    engine::Text* m_txtLevel = nullptr;
    engine::Text* m_txtSkill = nullptr;
    engine::Text* m_txtPrice = nullptr;
    engine::Text* m_txtStat = nullptr;
    engine::GameObject* m_chip = nullptr;
    engine::Image* m_mask = nullptr;
    engine::Image* m_imgBack = nullptr;
    std::array<engine::Color, 2> m_sprBack{};  // not owned, owned
    engine::Button* m_btnItem = nullptr;
    engine::GameObject* m_lock = nullptr;  // over the icon while the level is too low
    int m_iLevel = 0;
    int m_iPrice = 0;
    bool m_bLock = false;
    bool m_bPurchase = false;

    void Start() override;
    void OnDestroy() override;
    void OnRefresh(int i);
    void OnPress();

private:
    engine::Subscription m_sub = 0, m_click = 0;
};
