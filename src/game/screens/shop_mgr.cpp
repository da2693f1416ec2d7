/*
 * Runs the shop page: selecting tabs, buying cues and skills, and drawing the cards. ShopMgr holds
 * three events that tabs and cards subscribe to in Start, and each listener compares the index it
 * receives with its own. A press on a card that is not owned only opens a popup; CueBuy and
 * SkillBuy send the request, and their callbacks update the player record before they fire the
 * event that redraws the cards. Ownership is read from MyInfo::current, while the catalogue rows
 * hold a copy of it.
 */
#include "game/screens/shop_mgr.h"

#include <string>

#include "game/core/global.h"
#include "game/localization/notice_logout.h"
#include "game/localization/popup_mgr.h"
#include "game/physics/cue_data_info.h"
#include "game/player/my_info.h"
#include "game/screens/top_menu.h"
#include "game/server/server_mgr.h"
#include "game/sound/global_sound.h"
#include "game/uimotion/number_text.h"

using namespace engine;

namespace {

// Replaces the first {0} only, so "Level {0}" with "5" gives "Level 5". A text without the mark
// comes back unchanged.
std::string Format1(std::string text, const std::string& arg) {
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, arg);
    return text;
}

// With no player the balance is 0, so every positive price is out of reach.
int64_t Chips() {
    return MyInfo::current ? MyInfo::current->GetChip() : 0;
}

void RefreshChip() {
    TopMenu::refreshChip();
}

void PurchaseFailed() {
    Notice_logout::Ask(global::GetValue("PURCHASE_FAIL"), Notice_logout::kNotice);
}

void ShowPopup(int type, int index, const std::string& text) {
    if (PopupMgr::Instance) PopupMgr::Instance->ShowPopup(type, index, text);
}

}  // namespace

void ShopMgr::Awake() {
    ShopPurchases::shop = this;
}

void ShopMgr::OnEnable() {
    CueDataInfo::SetName();
    global::SetSkillName();
}

void ShopMgr::OnDestroy() {
    // Cleared only while it still points here, so a shop destroyed late does not remove the
    // registration of another one.
    if (ShopPurchases::shop == this) ShopPurchases::shop = nullptr;
}

void ShopMgr::target(int i) {
    OnSelect(i);
    GlobalSound::PlaySnd(SNDUI::CLICK, 0.5f);
}

// Shows page i and hides the others, then tells the tabs to recolour. An index with no page hides
// them all.
void ShopMgr::OnSelect(int i) {
    for (size_t k = 0; k < m_scroll.size(); ++k)
        if (m_scroll[k]) m_scroll[k]->SetActive(static_cast<int>(k) == i);
    OnClicker(i);
}

void ShopMgr::CueBuy(int i) {
    // m_bBuying is shared with SkillBuy, so a cue and a skill cannot be bought at the same time
    // either.
    if (i < 0 || i >= CueDataInfo::kCount || !MyInfo::current || !ServerMgr::Instance || m_bBuying) return;
    const int price = CueDataInfo::cues[i].iPrice;
    // Exactly the price is enough.
    if (Chips() < price) {
        ShowPopup(PopupMgr::kResult, 1, global::GetValue("PURCHASE_FAIL"));
        return;
    }
    const uint32_t bits = MyInfo::current->BuyingCue(i);
    // Set before the request is made, so that a callback run from inside BuyCue can still clear
    // it. Set afterwards, it would stay true and block further purchases.
    m_bBuying = true;
    // The price goes out as a change in chips, so 500 is sent as -500. The callback captures the
    // index alone and looks up Instance again, because the shop may be gone when the reply comes.
    ServerMgr::Instance->BuyCue(-price, i, bits, [i](int r) {
        if (Instance) Instance->m_bBuying = false;
        // Only 1 means success. With any other result the callback leaves the record and the cards
        // as they were.
        if (r != 1) {
            PurchaseFailed();
            return;
        }
        CueDataInfo::cues[i].bPurchased = true;
        CueDataInfo::cues[i].iStat = 1;
        // The record is updated before ClickEquipQue fires, because the card's handler goes on to
        // equip the cue on that same record.
        if (MyInfo::current) MyInfo::current->PurchasedCue(i);
        // A bought cue is equipped at once: its card moves from not owned to equipped, and the
        // card equipped before falls back to owned.
        if (Instance) Instance->ClickEquipQue(i);
        RefreshChip();
        ShowPopup(PopupMgr::kResult, 0, global::GetValue("PURCHASE_SUCCESS"));
    });
}

void ShopMgr::SkillBuy(int i) {
    if (i < 0 || i >= static_cast<int>(global::skillItems.size()) || !MyInfo::current ||
        !ServerMgr::Instance || m_bBuying)
        return;
    const int price = global::skillItems[i].iPrice;
    if (Chips() < price) {
        ShowPopup(PopupMgr::kResult, 1, global::GetValue("PURCHASE_FAIL"));
        return;
    }
    const uint32_t bits = MyInfo::current->BuyingSkill(i);
    m_bBuying = true;
    ServerMgr::Instance->BuySkill(-price, i, bits, [i](int r) {
        if (Instance) Instance->m_bBuying = false;
        if (r != 1) {
            PurchaseFailed();
            return;
        }
        // Has to come before RefreshSkill: Item_skill::OnRefresh reads ownership from the player
        // record and would otherwise draw the card as not owned.
        if (MyInfo::current) MyInfo::current->PurchasedSkill(i);
        RefreshChip();
        if (Instance) Instance->RefreshSkill(i);
        ShowPopup(PopupMgr::kResult, 0, global::GetValue("PURCHASE_SUCCESS"));
    });
}

// ---- tabs

void ShopTab::Awake() {
    if (m_btn)
        m_click = m_btn->onClick.Subscribe([this] {
            if (ShopMgr::Instance) ShopMgr::Instance->target(m_iIndex);
        });
}

void ShopTab::Start() {
    if (ShopMgr::Instance) m_sub = ShopMgr::Instance->OnClicker.Subscribe([this](int i) { Recolour(i); });
}

void ShopTab::OnDestroy() {
    // m_sub stays 0 when no shop existed at Start, and then there is nothing to unsubscribe.
    if (ShopMgr::Instance && m_sub) ShopMgr::Instance->OnClicker.Unsubscribe(m_sub);
    if (m_btn) m_btn->onClick.Unsubscribe(m_click);
}

void ShopTab::Recolour(int selected) {
    const bool on = selected == m_iIndex;
    if (m_img) m_img->color = on ? Color::white() : Color{0.23529412f, 0.27450982f, 0.43529412f, 1};
    if (m_txt) m_txt->color = on ? Color::white() : Color{0.5372549f, 0.5372549f, 0.5372549f, 1};
}

// ---- cue cards

void ItemCue::Start() {
    if (ShopMgr::Instance)
        m_sub = ShopMgr::Instance->ClickEquipQue.Subscribe([this](int i) { OnClickEquip(i); });
    if (m_btnItem) m_click = m_btnItem->onClick.Subscribe([this] { OnPress(); });
    if (m_btnEquip) m_equip = m_btnEquip->onClick.Subscribe([this] { OnPress(); });
    CueData& row = CueDataInfo::cues[m_iIndex];
    const tag_myInfo* info = MyInfo::current ? &MyInfo::current->Info : nullptr;
    row.bPurchased = info && info->bPurchasedCue[m_iIndex];
    // info is read only when bPurchased is true, which already implies that it is not null. With
    // cue 3 current, an owned card 3 gets 2 and an owned card 5 gets 1.
    row.iStat = !row.bPurchased ? 0 : (info->iCurrentCue == m_iIndex ? 2 : 1);
    m_iStat = row.iStat;
    const int stats[3] = {row.iSpin, row.iPower, row.iTime};
    for (int k = 0; k < 3; ++k)
        if (m_cueStat[k]) m_cueStat[k]->InitGage(0, 10, static_cast<float>(stats[k]));
    if (m_txtName) m_txtName->text = row.name;
    if (m_txtDec) m_txtDec->text = row.dec;
    if (m_bg) m_bg->color = m_spriteBg[m_iStat];
    if (m_iStat == 0) {
        if (m_btnPrice) m_btnPrice->gameObject().SetActive(true);
        if (m_txtPrice) m_txtPrice->text = numtext::Grouped(row.iPrice);
    } else {
        if (m_statBox) m_statBox->color = m_spriteBg[1];
        if (m_btnPrice) m_btnPrice->gameObject().SetActive(false);
    }
    ShowState();
    m_bStarted = true;
    if (info) OnClickEquip(info->iCurrentCue);
}

// Before Start has run, m_iStat does not yet reflect the player record, so the first enable is
// left to Start. Later ones reread the texts from the catalogue row and redraw the state.
void ItemCue::OnEnable() {
    if (!m_bStarted) return;
    const CueData& row = CueDataInfo::cues[m_iIndex];
    if (m_txtName) m_txtName->text = row.name;
    if (m_txtDec) m_txtDec->text = row.dec;
    ShowState();
}

// Begins with the equip button hidden and its text empty, then adds what the state needs: nothing
// for 0, the button for 1, the whole equipped look for 2.
void ItemCue::ShowState() {
    if (m_btnEquip) m_btnEquip->gameObject().SetActive(false);
    if (m_txtEquip) m_txtEquip->text = "";
    if (m_iStat == 1 && m_btnEquip) m_btnEquip->gameObject().SetActive(true);
    if (m_iStat == 2) Equip();
}

void ItemCue::OnDestroy() {
    if (ShopMgr::Instance && m_sub) ShopMgr::Instance->ClickEquipQue.Unsubscribe(m_sub);
    if (m_btnItem) m_btnItem->onClick.Unsubscribe(m_click);
    if (m_btnEquip) m_btnEquip->onClick.Unsubscribe(m_equip);
}

// Changes the card and the player record but does not contact the server. OnClickEquip does that,
// so ShowState can call this for a redraw without sending a request.
void ItemCue::Equip() {
    if (m_btnPrice) m_btnPrice->gameObject().SetActive(false);
    if (m_txtEquip) m_txtEquip->text = global::GetValue("EQUIP");
    if (m_btnEquip) m_btnEquip->gameObject().SetActive(false);
    m_iStat = 2;
    if (m_bg) m_bg->color = m_spriteBg[2];
    if (m_statBox) m_statBox->color = m_spriteBg[1];
    if (m_Shine) m_Shine->SetActive(true);
    if (MyInfo::current) MyInfo::current->EquipCue(m_iIndex);
}

void ItemCue::UnEquip() {
    // Every card that was not chosen gets here. Without this check a cue that is not owned would
    // turn into an owned one as soon as another was equipped.
    if (m_iStat != 2) return;
    if (m_txtEquip) m_txtEquip->text = "";
    if (m_btnEquip) m_btnEquip->gameObject().SetActive(true);
    m_iStat = 1;
    if (m_bg) m_bg->color = m_spriteBg[1];
    if (m_Shine) m_Shine->SetActive(false);
}

// Each subscribed card hears every choice. When cue 3 is chosen, card 3 equips itself and sends
// the change, and the others only give up the equipped state.
void ItemCue::OnClickEquip(int i) {
    if (i != m_iIndex) {
        UnEquip();
        return;
    }
    // A cue bought a moment ago is owned now.
    if (m_iStat == 0) m_iStat = 1;
    GlobalSound::PlaySnd(SNDUI::TICK, 1);
    Equip();
    if (ServerMgr::Instance) ServerMgr::Instance->ChangeCue(i);
}

void ItemCue::OnPress() {
    if (m_iStat != 0) {
        // Goes through the shop's event instead of calling Equip directly, so that the card
        // equipped until now hears of it and steps back.
        if (ShopMgr::Instance) ShopMgr::Instance->ClickEquipQue(m_iIndex);
        // The card jumps to 0.9 and springs back to 1, so the press is visible even on a cue that
        // is already equipped.
        transform().SetLocalScale({0.9f, 0.9f, 1});
        ScaleTo(&gameObject(), 1, 1, 1, 0.3f, 0, 0, EaseAct::EaseElasticOut);
        return;
    }
    ShowPopup(PopupMgr::kBuyCue, m_iIndex, "");
}

// ---- skill cards

void Item_skill::Start() {
    if (ShopMgr::Instance) m_sub = ShopMgr::Instance->RefreshSkill.Subscribe([this](int i) { OnRefresh(i); });
    if (m_btnItem) m_click = m_btnItem->onClick.Subscribe([this] { OnPress(); });
    OnRefresh(m_iIndex);
}

void Item_skill::OnDestroy() {
    if (ShopMgr::Instance && m_sub) ShopMgr::Instance->RefreshSkill.Unsubscribe(m_sub);
    if (m_btnItem) m_btnItem->onClick.Unsubscribe(m_click);
}

void Item_skill::OnRefresh(int i) {
    // The event reaches all skill cards, so other indices are ignored. The range check protects
    // the skillItems access below.
    if (i != m_iIndex || i < 0 || i >= static_cast<int>(global::skillItems.size())) return;
    SkillItemInfo& skill = global::skillItems[i];
    m_iLevel = skill.iLevel;
    m_iPrice = skill.iPrice;
    if (m_txtLevel) m_txtLevel->text = Format1(global::GetValue("SKILL_LEVEL"), std::to_string(m_iLevel));
    // The text keys count from 1, so skill 0 uses SKILL_1.
    if (m_txtSkill) m_txtSkill->text = global::GetValue("SKILL_" + std::to_string(i + 1));
    if (m_txtPrice) m_txtPrice->text = numtext::Grouped(m_iPrice);
    m_bPurchase = MyInfo::current && MyInfo::current->Info.bPurchasedSkill[i];
    skill.bPurchase = m_bPurchase;
    // Reaching the level is enough: for a requirement of 5, level 4 is locked and level 5 is not.
    // Without a player, level 1 is assumed.
    m_bLock = (MyInfo::current ? MyInfo::current->GetLevel() : 1) < m_iLevel;
    // An owned skill shows no lock, even if the player's level is below the requirement.
    if (m_lock) m_lock->SetActive(m_bLock && !m_bPurchase);
    const Color cyan{0.10980392f, 0.7529412f, 0.8f, 1};
    if (m_bPurchase) {
        if (m_imgBack) m_imgBack->color = m_sprBack[1];
        if (m_txtLevel) m_txtLevel->color = cyan;
        if (m_chip) m_chip->SetActive(false);
        if (m_txtStat) m_txtStat->text = global::GetValue("USE_AVAILABLE");
        if (m_txtSkill) m_txtSkill->color = Color{0.56078434f, 0.90588236f, 0.88235295f, 1};
        if (m_mask) m_mask->color = Color{0.11372549f, 0.21960784f, 0.23921569f, 1};
    } else {
        if (m_imgBack) m_imgBack->color = m_sprBack[0];
        if (m_chip) m_chip->SetActive(true);
        if (m_txtStat) m_txtStat->text = "";
        if (m_txtSkill) m_txtSkill->color = Color{0.5764706f, 0.5764706f, 0.5764706f, 1};
        if (m_txtLevel) m_txtLevel->color = m_bLock ? Color{0.8f, 0.21960784f, 0.10980392f, 1} : cyan;
        if (m_mask) m_mask->color = Color{0.17254902f, 0.1882353f, 0.25882354f, 1};
    }
}

// The level is checked before the chips, so a player short of both is told about the level. A
// balance equal to the price goes on to the confirmation.
void Item_skill::OnPress() {
    if (m_bPurchase) return;
    const std::string price = numtext::Grouped(m_iPrice);
    if (m_bLock) {
        ShowPopup(PopupMgr::kLowLevel, m_iIndex, price);
    } else if (Chips() < m_iPrice) {
        // The confirmation keeps this skill's index, so a second press still concerns it.
        ShowPopup(PopupMgr::kResult, 1, price);
    } else {
        ShowPopup(PopupMgr::kBuySkill, m_iIndex, price);
    }
}
