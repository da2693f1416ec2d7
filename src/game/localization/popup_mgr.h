// The shop's purchase confirmation and its result: "Buy Power Cue?" with the price and buy/cancel, or
// an OK-only result ("PURCHASE_SUCCESS", "NOT_ENOUGH_CHIP", "NOT_ENOUGH_LEVEL").
//
//   PopupMgr::Instance->ShowPopup(PopupMgr::kBuyCue, 3, "");
//   PopupMgr::Instance->ShowPopup(PopupMgr::kResult, 0, "");   // after the server charged the chips
#pragma once

#include <array>
#include <string>

#include "engine/core/singleton.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/uimotion/my_action.h"

class PopupMgr : public engine::Single<PopupMgr, MyAction> {
public:
    enum Type : int { kBuyCue = 0, kResult = 1, kBuySkill = 100, kLowLevel = 101 };
    enum Btn : int { kBuy = 0, kCancel = 1, kOk = 2 };

    engine::GameObject* m_img = nullptr;      // the dimmed background (shown and hidden)
    engine::GameObject* m_popupBg = nullptr;  // the panel that pops
    engine::Text* m_txtDec = nullptr;
    engine::Text* m_txtPrice = nullptr;
    engine::GameObject* m_imgChip = nullptr;
    std::array<engine::Button*, 3> m_btns{};
    int m_iIndex = 0;
    int m_iType = 0;

    void Awake() override;
    void OnDestroy() override;
    void ShowPopup(int iType, int iIndex, const std::string& strDec);
    void ClickBuy();
    void ClickCancel();
    void Close();
    bool Visible() const { return m_img && m_img->activeSelf(); }

private:
    void Question(const std::string& name, const std::string& price);
    void Result(const std::string& key, int sound);
    std::array<engine::Subscription, 3> m_subs{};
};
