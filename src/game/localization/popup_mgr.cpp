/*
 * Runs the shop dialog as two layouts of the same widgets: a question with price, buy and cancel,
 * or a result with OK alone. ShowPopup stores the type and index, and ClickBuy later reads them to
 * pick the purchase. ClickBuy leaves the dialog open, so the question stays until another
 * ShowPopup or Close.
 */
#include "game/localization/popup_mgr.h"

#include "game/core/global.h"
#include "game/localization/shop_purchases.h"
#include "game/physics/cue_data_info.h"
#include "game/player/my_info.h"
#include "game/sound/global_sound.h"
#include "game/uimotion/number_text.h"

using namespace engine;

namespace {
// Replaces the first "{0}" only: "Buy {0}?" with "Cue" gives "Buy Cue?". Text without the mark
// comes back unchanged.
std::string Format1(std::string text, const std::string& arg) {
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, arg);
    return text;
}
}  // namespace

void PopupMgr::Awake() {
    if (m_img) m_img->SetActive(false);
    if (m_btns[kBuy]) m_subs[kBuy] = m_btns[kBuy]->onClick.Subscribe([this] { ClickBuy(); });
    // Cancel and OK share a handler because both only dismiss the dialog.
    for (int b : {kCancel, kOk})
        if (m_btns[b]) m_subs[b] = m_btns[b]->onClick.Subscribe([this] { ClickCancel(); });
}

void PopupMgr::OnDestroy() {
    for (int b = 0; b < 3; ++b)
        if (m_btns[b]) m_btns[b]->onClick.Unsubscribe(m_subs[b]);
}

void PopupMgr::ShowPopup(int iType, int iIndex, const std::string& strDec) {
    if (m_img) m_img->SetActive(true);
    if (m_popupBg) {
        // The scale is set back to 0.8 first, so the pop plays again even if the panel is already
        // open.
        m_popupBg->transform().SetLocalScale({0.8f, 0.8f, 0.8f});
        ScaleTo(m_popupBg, 1, 1, 1, 0.3f, 0, 0, EaseAct::EaseElasticOut);
    }
    m_iType = iType;
    m_iIndex = iIndex;
    switch (iType) {
        case kBuyCue: {
            const CueData* cue =
                iIndex >= 0 && iIndex < CueDataInfo::kCount ? &CueDataInfo::cues[iIndex] : nullptr;
            // A missing player counts as having no chips.
            int64_t chips = MyInfo::current ? MyInfo::current->GetChip() : 0;
            // An index outside the table is answered like a lack of chips. Holding exactly the
            // price is enough: 500 chips against a price of 500 still asks the question.
            if (!cue || chips < cue->iPrice) {
                // The stored request becomes a failed result, so ClickBuy can no longer send this
                // purchase.
                m_iType = kResult;
                m_iIndex = 1;
                Result("NOT_ENOUGH_CHIP", SNDUI::POPUP_NOTI);
            } else {
                Question(cue->name, numtext::Grouped(cue->iPrice));
            }
            break;
        }
        // Index 0 means success; any other value shows the lack of chips.
        case kResult:
            Result(iIndex == 0 ? "PURCHASE_SUCCESS" : "NOT_ENOUGH_CHIP",
                   iIndex == 0 ? SNDUI::POPUP_SUCCESS : SNDUI::POPUP_NOTI);
            break;
        // The price arrives as finished text in strDec and the chips are not compared here. An
        // unknown index leaves the name blank.
        case kBuySkill: {
            std::string name = iIndex >= 0 && iIndex < static_cast<int>(global::skillItems.size())
                                   ? global::skillItems[iIndex].strName
                                   : std::string();
            Question(name, strDec);
            break;
        }
        case kLowLevel:
            Result("NOT_ENOUGH_LEVEL", SNDUI::POPUP_NOTI);
            break;
        default:
            // Hides the background that was switched on at the top, so an unknown type shows no
            // dialog.
            Close();
            break;
    }
}

// Question and Result each set the same five widgets on or off, so nothing is left over from the
// other layout. A widget added to one needs its counterpart in the other.
void PopupMgr::Question(const std::string& name, const std::string& price) {
    if (m_txtDec) m_txtDec->text = Format1(global::GetValue("BUY_QUESTION_QUE"), name);
    if (m_txtPrice) {
        m_txtPrice->gameObject().SetActive(true);
        m_txtPrice->text = price;
    }
    if (m_imgChip) m_imgChip->SetActive(true);
    if (m_btns[kBuy]) m_btns[kBuy]->gameObject().SetActive(true);
    if (m_btns[kCancel]) m_btns[kCancel]->gameObject().SetActive(true);
    if (m_btns[kOk]) m_btns[kOk]->gameObject().SetActive(false);
    GlobalSound::PlaySnd(SNDUI::POPUP, 1);
}

void PopupMgr::Result(const std::string& key, int sound) {
    if (m_txtDec) m_txtDec->text = global::GetValue(key);
    if (m_txtPrice) m_txtPrice->gameObject().SetActive(false);
    if (m_imgChip) m_imgChip->SetActive(false);
    if (m_btns[kBuy]) m_btns[kBuy]->gameObject().SetActive(false);
    if (m_btns[kCancel]) m_btns[kCancel]->gameObject().SetActive(false);
    if (m_btns[kOk]) m_btns[kOk]->gameObject().SetActive(true);
    GlobalSound::PlaySnd(sound, 1);
}

void PopupMgr::ClickBuy() {
    ShopPurchases* shop = ShopPurchases::shop;
    if (!shop) return;
    // A result type matches neither test, so nothing is bought.
    if (m_iType == kBuyCue) shop->CueBuy(m_iIndex);
    if (m_iType == kBuySkill) shop->SkillBuy(m_iIndex);
}

void PopupMgr::ClickCancel() {
    GlobalSound::PlaySnd(SNDUI::CLICK, 1);
    Close();
}

void PopupMgr::Close() {
    if (m_img) m_img->SetActive(false);
}
