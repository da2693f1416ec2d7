/*
 * Dresses one catalogue skill as an entry of the selector and answers clicks on it. Refresh takes
 * level and price from global::skillItems, works out locked and purchased from the player record
 * and sets sprites, texts and colours to match. A button press goes out with the entry's index
 * through SkillItemMgr::evOnClick, so every subscribed entry hears it and OnClick drops the clicks
 * meant for others. The flags OnClick tests are those the last Refresh left.
 */
#include "game/physics/skill_item.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/physics/skill_item_mgr.h"
#include "game/player/my_info.h"
#include "game/uimotion/number_text.h"

namespace {

// The slide out runs under this tag and the slide back under the next, so 7105 is taken on the
// balloon too.
constexpr int kBalloonTag = 7104;
const engine::Vector2 kBalloonHome{120, -1}, kBalloonOut{18, -1};

void Active(engine::Component* c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

}  // namespace

void SkillItem::Start() {
    Refresh();
    if (m_button) m_button->onClick += [this] { SkillItemMgr::ClickItem(m_iIndex); };
}

void SkillItem::OnEnable() {
    // Without the flag a repeated enable would subscribe twice, lose the first handle and run
    // OnClick twice per click.
    if (m_subscribed) return;
    m_sub = SkillItemMgr::evOnClick.Subscribe([this](int i) { OnClick(i); });
    m_subscribed = true;
}

void SkillItem::OnDisable() {
    if (!m_subscribed) return;
    SkillItemMgr::evOnClick.Unsubscribe(m_sub);
    m_subscribed = false;
}

void SkillItem::Refresh() {
    if (m_iIndex < 0 || m_iIndex >= static_cast<int>(global::skillItems.size())) return;
    SkillItemInfo& info = global::skillItems[static_cast<size_t>(m_iIndex)];
    if (m_txtName) m_txtName->text = info.strName;
    m_iLevel = info.iLevel;
    m_iPrice = info.iPrice;
    if (m_txtLevel) {
        std::string lv = global::GetValue("SKILL_LEVEL");
        // Only the first {0} is replaced, 3 being its length; a text without it is shown as it is.
        if (auto at = lv.find("{0}"); at != std::string::npos) lv.replace(at, 3, std::to_string(m_iLevel));
        m_txtLevel->text = lv;
    }
    MyInfo* me = MyInfo::current.get();
    m_bPurchase = me && me->Info.bPurchasedSkill[static_cast<size_t>(m_iIndex)];
    info.bPurchase = m_bPurchase;
    // Without a player record the skill counts as locked and not purchased. A level equal to the
    // required one is enough: level 5 opens a level 5 skill.
    m_bLock = !me || me->GetLevel() < m_iLevel;
    info.bLock = m_bLock;

    auto back = [&](int i) {
        if (m_imgBack) m_imgBack->sprite = m_sprBack[static_cast<size_t>(i)];
    };
    // The lock is tested before the purchase, so an owned skill above the player's level still
    // shows as locked.
    if (m_bLock) {
        back(0);
        Active(m_imgIcon, false);
        Active(m_imgLock, true);
        Active(m_imgCoin, false);
        if (m_txtCoin) m_txtCoin->text.clear();
    } else if (m_bPurchase) {
        back(1);
        if (m_txtLevel) m_txtLevel->color = engine::Color::Bytes(255, 232, 70);
        if (m_txtName) m_txtName->color = engine::Color::white();
        Active(m_imgIcon, true);
        Active(m_imgLock, false);
        Active(m_imgCoin, false);
        if (m_txtCoin) {
            m_txtCoin->text = global::GetValue("USE_AVAILABLE");
            if (auto* rt = m_txtCoin->GetComponent<engine::RectTransform>())
                rt->anchoredPosition = {27, rt->anchoredPosition.y};
        }
    } else {
        back(0);
        if (m_txtLevel) m_txtLevel->color = engine::Color::white();
        if (m_txtName) m_txtName->color = engine::Color::Bytes(135, 135, 135);
        Active(m_imgIcon, false);
        Active(m_imgLock, true);
        if (m_txtCoin) m_txtCoin->text = numtext::Grouped(m_iPrice);
    }
}

void SkillItem::OnClick(int iIndex) {
    if (iIndex != m_iIndex) return;
    // Both legs of a balloon still under way are stopped and it is put back home, so a second
    // click restarts the slide from the start.
    StopAllRoutines();
    MyAction::StopAction(kBalloonTag, m_info);
    MyAction::StopAction(kBalloonTag + 1, m_info);
    auto* balloon = m_info ? m_info->GetComponent<engine::RectTransform>() : nullptr;
    if (balloon) balloon->anchoredPosition = kBalloonHome;
    if (!m_bLock && m_bPurchase) {
        m_bSelect = true;
        if (SkillItemMgr* mgr = SkillItemMgr::Instance) mgr->SkillClick(iIndex);
        return;
    }
    if (m_txtinfo) m_txtinfo->text = global::GetValue("NOT_ENOUGH_LEVEL");
    if (!m_info) return;
    m_info->SetActive(true);
    MoveTo(m_info, kBalloonOut.x, kBalloonOut.y, 0, 0.2f, 0, kBalloonTag, EaseAct::none,
           [this](float, int, engine::GameObject*, bool done) {
               // The way back starts only once the way out is done, and its own end hides the
               // balloon.
               if (!done || !m_info) return;
               MoveTo(m_info, kBalloonHome.x, kBalloonHome.y, 0, 0.1f, 1, kBalloonTag + 1, EaseAct::none,
                      [this](float, int, engine::GameObject*, bool back) {
                          if (back && m_info) m_info->SetActive(false);
                      });
           });
}
