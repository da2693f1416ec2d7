/*
 * Draws a row of stage items and starts the stage that is pressed. MissionScorll keeps one slot
 * per stage but fills only a window of them that follows the content's x. Each MissionItem reads
 * its stage's state from MissionInfo::current when it refreshes, and a press passes the lock, the
 * layout file and the remaining tries in turn before MenuMgr gets control. MenuMission slides the
 * panel in and out and places the list by global::iMissionPlay, which a press sets.
 */
#include "game/screens/mission_list.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "game/ads/ads.h"
#include "game/core/global.h"
#include "game/core/snd_ui.h"
#include "game/match/mission_info.h"
#include "game/match/mission_stage_data.h"
#include "game/match/rules.h"
#include "game/screens/menu_actions.h"
#include "game/screens/menu_mgr.h"
#include "game/sound/global_sound.h"
#include "game/uimotion/number_text.h"
#include "game/uimotion/pop_roll_mgr.h"

using engine::Color;
using engine::GameObject;

namespace {

// Without a MissionInfo every stage reads as locked, so a press ends at the notice.
int Stat(int stage) {
    return MissionInfo::current ? MissionInfo::current->GetStat(stage) : MissionStat::Lock;
}
int Energy(int stage) {
    return MissionInfo::current ? MissionInfo::current->GetEnergy(stage) : 0;
}
void Notice(const std::string& key) {
    if (PopRollMgr::Instance) PopRollMgr::Instance->Show(global::GetValue(key));
}

}  // namespace

// One stage.

void MissionItem::Start() {
    if (m_btn && !m_click) m_click = m_btn->onClick.Subscribe([this] { OnClick(); });
    Refresh();
}

void MissionItem::Refresh() {
    m_iStat = Stat(m_iIndex);
    if (m_txt) m_txt->text = std::to_string(m_iIndex + 1);
    if (m_txtReward) m_txtReward->text = numtext::Grouped(MissionInfo::GetReward(m_iIndex));
    const Color black(0, 0, 0, 1), white = Color::white();
    // Only an active stage shows tries: with 2 left, icons 0 and 1 are on and the rest off, while
    // locked and completed stages show none.
    const int energy = m_iStat == MStat::Active ? Energy(m_iIndex) : 0;
    for (size_t k = 0; k < m_life.size(); ++k)
        if (m_life[k]) m_life[k]->SetActive(static_cast<int>(k) < energy);
    auto chip = [&](bool shown, float alpha) {
        if (!m_chipImg) return;
        m_chipImg->gameObject().SetActive(shown);
        m_chipImg->color.a = alpha;
    };
    switch (m_iStat) {
        case MStat::Completed:
            if (m_shine) m_shine->color = m_colors[4];
            if (m_ball) m_ball->color = white;
            if (m_txt) m_txt->color = Color(0, 0, 0, 0.5f);
            // Clearing the text is enough to hide the reward, because Refresh writes the figure
            // again at its top before the state is looked at.
            if (m_txtReward) m_txtReward->text = "";
            chip(false, 1);
            break;
        case MStat::Active:
            if (m_shine) m_shine->color = m_colors[3];
            if (m_ball) m_ball->color = white;
            if (m_txt) m_txt->color = black;
            if (m_txtReward) m_txtReward->color = black;
            chip(true, 0.86f);
            break;
        default:
            if (m_shine) m_shine->color = m_colors[0];
            if (m_ball) m_ball->color = black;
            if (m_txt) m_txt->color = white;
            if (m_txtReward) m_txtReward->color = white;
            chip(true, 1);
            break;
    }
}

void MissionItem::OnClick() {
    GlobalSound::PlaySnd(SNDUI::CLICK, 1);
    MenuMgr* menu = MenuMgr::Instance;
    if (!menu || menu->Loading()) return;
    const int stat = Stat(m_iIndex);
    if (stat == MStat::Lock) {
        Notice("BEFORE_COMPLTED");
        return;
    }
    // A stage whose layout is missing or damaged cannot start; its progress stays as it is.
    if (StageReadResult r = LoadMissionStage(m_iIndex + 1); !r.data) {
        spdlog::error("{}", r.error);
        if (PopRollMgr::Instance)
            PopRollMgr::Instance->Show(
                referee::Format(global::GetValue("MISSION_STAGE_BROKEN"), {std::to_string(m_iIndex + 1)}));
        return;
    }
    // Set before the tries are checked, so the list reopens at this stage even when the press ends
    // in an advert.
    global::iMissionPlay = m_iIndex;
    if (Energy(m_iIndex) <= 0) {
        // The order of the two tests matters: the counter goes up only for an active stage without
        // tries, so replaying a completed stage neither counts nor asks for an advert. From 0, the
        // first two refills are free and the third brings the advert.
        if (stat == MStat::Active && global::AdsCountAdd() > 2) {
            // The advert's reward refills the stage and starts it; without one nothing happens.
            if (Ads::Instance)
                Ads::Instance->ShowAds(0, m_iIndex, false);
            else
                spdlog::warn("no advert service: stage {} stays without tries", m_iIndex + 1);
            return;
        }
        // Reached by a completed stage without tries and by a free refill of an active one; both
        // then start below.
        if (MissionInfo::current) MissionInfo::current->ResetEnergy(m_iIndex);
    }
    menu->ClickMissionSelect(m_iIndex);
}

// The recycler.

void MissionScorll::Awake() {
    m_iItemMax = global::iMaxMission > 0 ? global::iMaxMission : 50;
    m_listItem.assign(static_cast<size_t>(m_iItemMax), nullptr);
    if (m_content) m_content->sizeDelta = {global::fMissioinScrollWidth, m_content->sizeDelta.y};
    if (m_scroll) m_sub = m_scroll->onValueChanged.Subscribe([this](engine::Vector2) { OnScroll(); });
    for (int k = 0; k < m_iItemMax && k < m_iCount; ++k) {
        Make(k);
        // Stops after the first item beyond the view: with the default sizes item 0 lies at -40
        // and item 1 at 510, which is past 400, so two are made.
        if (k * m_width - 40 > m_ScrollWidth) break;
    }
    // The first scroll update fills the rest of the view.
    m_iOldNum = -1;
    // OnScroll does nothing until this is set, since before it m_listItem has no slots to index.
    m_made = true;
}

void MissionScorll::Make(int k) {
    // A filled slot is left alone, so OnScroll can ask for its whole window and only the gaps are
    // built.
    if (k < 0 || k >= m_iItemMax || m_listItem[static_cast<size_t>(k)] || !m_item || !m_content) return;
    MissionItem* item = m_item(&m_content->transform(), k);
    if (!item) return;
    item->m_iIndex = k;
    item->gameObject().name = std::to_string(k);
    if (auto* rt = item->gameObject().GetComponent<engine::RectTransform>()) {
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->anchoredPosition = {k * m_width - 40, 0};
        rt->sizeDelta = {550, 450};
    }
    item->transform().SetLocalScale({1.3f, 1.3f, 1});
    m_listItem[static_cast<size_t>(k)] = item;
}

int MissionScorll::FirstVisible(float x) const {
    // The content's x falls as the list scrolls on, so the quotient is negated. The cast cuts
    // toward zero: at a width of 550, -549 still gives 0 and -1100 gives 2. Positive x, left of
    // the start, also gives 0.
    int first = static_cast<int>(x / m_width);
    first = -first > 0 ? -first : 0;
    // Keeps the window full at the end of the list: with 50 stages and 7 items the last start is
    // 43. With fewer stages than items this goes negative, and the final max brings it back to 0.
    if (first + m_iCount > m_iItemMax) first = m_iItemMax - m_iCount;
    return std::max(first, 0);
}

void MissionScorll::OnScroll() {
    if (!m_content || !m_made) return;
    m_oldx = m_content->anchoredPosition.x;
    const int first = FirstVisible(m_oldx);
    // Most scroll updates stay within one item's width and end here. The -1 from Awake matches no
    // result of FirstVisible, so the first update gets through.
    if (first == m_iOldNum) return;
    if (first != m_iOldCount) {
        GlobalSound::PlaySnd(SNDUI::ROLL_SCROLL, 1, 0.05f);
        m_iOldCount = first;
    }
    m_iOldNum = first;
    for (int k = 0; k < m_iItemMax; ++k) {
        MissionItem*& slot = m_listItem[static_cast<size_t>(k)];
        if (slot && (k < first || k >= first + m_iCount)) {
            engine::Destroy(&slot->gameObject());
            // The slot must be emptied, or Make would take it as filled and RefreshItems would use
            // a destroyed item.
            slot = nullptr;
        }
    }
    for (int k = first; k < first + m_iCount && k < m_iItemMax; ++k) Make(k);
}

void MissionScorll::RefreshItems() {
    for (MissionItem* item : m_listItem)
        if (item) item->Refresh();
}

// The panel.

void MenuMission::Show(float d) {
    if (m_panel) m_panel->SetActive(true);
    if (contents) {
        // Both slides use id 7150, so showing stops an unfinished hide and hiding stops an
        // unfinished show.
        StopAction(7150, contents);
        menumotion::Place(contents, 3000, -30);
        MoveTo(contents, 0, 0, 0, 0.5f, d, 7150, EaseAct::EaseBackOut);
    }
    if (m_objBall) {
        if (m_scroll && m_scroll->m_scroll) m_scroll->m_scroll->StopMovement();
        // Leaves two items ahead of the chosen stage: for stage 10 x is -4400, which makes 8 the
        // first live item.
        m_objBall->anchoredPosition = {1100 - 550.0f * global::iMissionPlay, m_objBall->anchoredPosition.y};
    }
    if (m_scroll) {
        m_scroll->OnScroll();
        // Needed besides OnScroll, which returns early when the window has not moved and would
        // leave its items showing old progress.
        m_scroll->RefreshItems();
    }
    global::AdsGetCount();
}

void MenuMission::Hide() {
    if (m_objBall) m_objBall->anchoredPosition = {0, m_objBall->anchoredPosition.y};
    if (m_scroll) m_scroll->OnScroll();
    if (!contents) return;
    StopAction(7150, contents);
    GameObject* panel = m_panel;
    MoveTo(contents, 3000,
           contents->GetComponent<engine::RectTransform>()
               ? contents->GetComponent<engine::RectTransform>()->anchoredPosition.y
               : 0,
           0, 0.3f, 0, 7150, EaseAct::EaseBackOut, [panel](float, int, GameObject*, bool completed) {
               // The panel stays active until the slide has run to its end; a slide that was cut
               // short must not hide a panel that is being shown again.
               if (completed && panel) panel->SetActive(false);
           });
}
