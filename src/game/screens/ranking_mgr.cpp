/*
 * Drives the ranking page from two tab indices held by RankingMgr, which rows turn into a ball
 * game and a period to look up RankInfo's tables. A tab click raises an event that recolours the
 * tabs and makes the page rebuild its rows and, the first time a board is chosen, ask the server
 * for it. Replies land in RankInfo, whose events repaint the live rows and the period labels.
 * RankScroll keeps only rows near the visible window, creating and destroying them as the content
 * moves.
 */
#include "game/screens/ranking_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/global.h"
#include "game/player/my_info.h"
#include "game/screens/flag_image.h"
#include "game/server/rank_info.h"
#include "game/server/server_mgr.h"
#include "game/sound/global_sound.h"
#include "game/uimotion/number_text.h"

using namespace engine;

namespace {

std::string Fixed3(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    return buf;
}

}  // namespace

// ---- rows

void ItemRank::Refresh() {
    if (!RankingMgr::Instance || m_iIndex < 0 || m_iIndex >= RankInfo::kRows) return;
    const RankData& d =
        RankInfo::rank[static_cast<size_t>(RankingMgr::Instance->Mode())]
                      [static_cast<size_t>(RankingMgr::Instance->Period())][static_cast<size_t>(m_iIndex)];
    SetRank(m_iIndex + 1, d.region, d.name, d.iWin, d.fEver, d.iJumsu);
    // A place no reply filled (a board shorter than the list) shows its number only.
    if (d.idx == 0 && d.name.empty()) {
        // The loop starts at 2 because label 0 keeps the place number and label 1 already got the
        // empty name.
        if (m_imgFlag) m_imgFlag->gameObject().SetActive(false);
        for (size_t k = 2; k < m_txt.size(); ++k)
            if (m_txt[k]) m_txt[k]->text = "";
    }
}

void ItemRank::SetRank(int iRank, const std::string& strFlag, const std::string& strName, int64_t iWin,
                       float fEver, int64_t iScore) {
    Color rankColour{0.36862746f, 0.44705883f, 0.49019608f, 1};
    if (iRank == 1) rankColour = Color{1, 0.8784314f, 0.54901963f, 1};
    if (iRank == 2) rankColour = Color{0.8039216f, 1, 1, 1};
    if (iRank == 3) rankColour = Color{0.94509804f, 0.37254903f, 0.37254903f, 1};
    // Works out to the even ranks, 0 included: 2 passes the first test, 4 and 6 the second, while
    // 1, 3 and 5 get the darker stripe.
    const bool light = iRank == 2 || (iRank % 2 == 0 && (iRank > 3 || iRank <= 0));
    if (m_img)
        m_img->color = light ? Color{0.19607843f, 0.21568628f, 0.29411766f, 1}
                             : Color{0.16470589f, 0.18039216f, 0.23921569f, 1};
    flagimage::Show(m_imgFlag, strFlag, 1);
    if (m_txt[0]) {
        m_txt[0]->color = rankColour;
        // Callers pass one-based ranks, so 0 or less means unranked.
        m_txt[0]->text = iRank <= 0 ? "-" : std::to_string(iRank);
    }
    if (m_txt[1]) m_txt[1]->text = strName;
    if (m_txt[2]) m_txt[2]->text = numtext::Grouped(iWin);
    if (m_txt[3]) m_txt[3]->text = Fixed3(fEver);
    if (m_txt[4]) m_txt[4]->text = numtext::Grouped(iScore);
}

// ---- the recycler

void RankScroll::Awake() {
    m_subRefresh = RankInfo::OnRefresh.Subscribe([this](int) { Refresh(); });
}

void RankScroll::OnDestroy() {
    if (m_scroll) m_scroll->onValueChanged.Unsubscribe(m_sub);
    RankInfo::OnRefresh.Unsubscribe(m_subRefresh);
}

void RankScroll::Start() {
    // The slots must exist before any Create, which checks k against m_iItemMax and not against
    // the vector's size.
    m_listItem.assign(static_cast<size_t>(m_iItemMax), nullptr);
    if (m_content) {
        const float h = m_height * static_cast<float>(m_iItemMax);
        // The content takes the height of the full list, 96 * 50 = 4800 by default, so the scroll
        // range is right although few rows exist.
        m_content->sizeDelta = {m_content->sizeDelta.x, h};
        m_content->anchoredPosition = {-1.5f, 0};
    }
    for (int k = 0; k < m_iCount && k < m_iItemMax; ++k) {
        Create(k);
        // Stops after the first row that begins below the view. With the defaults row 3 starts at
        // -302 and row 4 at -398, past -372.3, so rows 0 to 4 are made.
        if (-14 - static_cast<float>(k) * m_height < -m_ScrollHeight) break;
    }
    if (m_scroll) m_sub = m_scroll->onValueChanged.Subscribe([this](Vector2) { OnScroll(); });
}

void RankScroll::Create(int k) {
    // A filled slot is left alone, so callers can ask for a whole window and only the gaps are
    // built.
    if (k < 0 || k >= m_iItemMax || m_listItem[static_cast<size_t>(k)] || !m_item || !m_content) return;
    ItemRank* row = m_item(&m_content->transform(), k);
    if (!row) return;
    auto* rt = row->gameObject().GetComponent<RectTransform>();
    if (rt) {
        // Anchors and pivot at the top left make the position an offset down from the content's
        // top: row 2 sits at -14 - 192 = -206.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
        rt->anchoredPosition = {0, -14 - static_cast<float>(k) * m_height};
    }
    row->gameObject().name = std::to_string(k);
    // Set before Refresh, which finds the row's data by this index.
    row->m_iIndex = k;
    m_listItem[static_cast<size_t>(k)] = row;
    row->Refresh();
}

void RankScroll::Destroy(int k) {
    if (k < 0 || k >= static_cast<int>(m_listItem.size()) || !m_listItem[static_cast<size_t>(k)]) return;
    // The engine:: prefix is needed because this class has its own Destroy. Clearing the slot
    // afterwards lets Create fill it again and keeps Refresh off a dead row.
    engine::Destroy(&m_listItem[static_cast<size_t>(k)]->gameObject());
    m_listItem[static_cast<size_t>(k)] = nullptr;
}

void RankScroll::OnScroll() {
    if (!m_content || m_height <= 0) return;
    const float y = m_content->anchoredPosition.y;
    // The cast drops the fraction, so y = 200 gives row 2, and r turns negative only once the
    // content is pulled a full row past the top.
    const int r = static_cast<int>(y / m_height);
    if (r != m_iOldCount || r < 0) {
        GlobalSound::PlaySnd(SNDUI::ROLL_SCROLL, 1, 0.05f);
        m_iOldCount = r;
    }
    int first = std::max(r, 0);
    // Near the end the window slides back to stay full: r = 45 with 8 rows would reach 53, so
    // first becomes 42. The max after it covers a list shorter than the window.
    if (first + m_iCount > m_iItemMax) first = m_iItemMax - m_iCount;
    first = std::max(first, 0);
    if (first == m_iOldNum) return;
    m_iOldNum = first;
    // Moving down the list drops up to three rows just above the window, moving up drops up to
    // five just below it. m_oldy is the position at the last window change, not at the last scroll
    // event, because of the early return above.
    if (y > m_oldy) {
        for (int k = first - 1; k >= std::max(first - 3, 0); --k) Destroy(k);
    } else {
        for (int k = first + m_iCount; k < std::min(first + m_iCount + 5, m_iItemMax); ++k) Destroy(k);
    }
    m_oldy = y;
    for (int k = first; k < first + m_iCount; ++k) Create(k);
}

void RankScroll::DeleteAllItems() {
    for (int k = 0; k < static_cast<int>(m_listItem.size()); ++k) Destroy(k);
}

// Rebuilds from the top for a new board. The scroll memory goes back to 0 together with the
// content's position, so the next OnScroll compares against the rows made here.
void RankScroll::ChangeTab() {
    DeleteAllItems();
    if (m_content) m_content->anchoredPosition = {0, 0};
    m_iOldNum = 0;
    m_iOldCount = 0;
    m_oldy = 0;
    for (int k = 0; k < m_iCount; ++k) Create(k);
}

void RankScroll::Refresh() {
    for (ItemRank* row : m_listItem)
        if (row) row->Refresh();
}

int RankScroll::LiveRows() const {
    return static_cast<int>(
        std::count_if(m_listItem.begin(), m_listItem.end(), [](ItemRank* r) { return r; }));
}

// ---- tabs

void RankingTab::Awake() {
    if (m_btn)
        m_click = m_btn->onClick.Subscribe([this] {
            // Raises the page's event instead of calling the page directly, so one click reaches
            // both the page and the tabs of that row.
            if (!RankingMgr::Instance) return;
            if (m_iType == 0)
                RankingMgr::Instance->OnClickTabTop(m_iIndex);
            else
                RankingMgr::Instance->OnClickTabMid(m_iIndex);
        });
    if (RankingMgr::Instance) {
        auto& ev = m_iType == 0 ? RankingMgr::Instance->OnClickTabTop : RankingMgr::Instance->OnClickTabMid;
        m_sub = ev.Subscribe([this](int i) { OnSelect(i); });
        // Both tab indices of the page start at 0, so the first tab of each row is painted as
        // selected.
        OnSelect(0);
    }
}

void RankingTab::OnDestroy() {
    if (m_btn) m_btn->onClick.Unsubscribe(m_click);
    // The page may be destroyed before its tabs, and its events go with it.
    if (RankingMgr::Instance) {
        auto& ev = m_iType == 0 ? RankingMgr::Instance->OnClickTabTop : RankingMgr::Instance->OnClickTabMid;
        ev.Unsubscribe(m_sub);
    }
}

void RankingTab::OnSelect(int i) {
    const bool on = i == m_iIndex;
    if (m_img) m_img->color = on ? Color::white() : Color{0.74509805f, 0.74509805f, 0.74509805f, 1};
    if (m_txt) m_txt->color = on ? Color::white() : Color{0.38431373f, 0.4509804f, 0.5019608f, 1};
}

// ---- the page

void RankingMgr::Awake() {
    m_bLoadData = {};
    OnClickTabTop.Subscribe([this](int i) { ClickTabTop(i); });
    OnClickTabMid.Subscribe([this](int i) { ClickTabMid(i); });
    // This event belongs to RankInfo, not to the page, so its subscription is kept for OnDestroy
    // to remove.
    m_day = RankInfo::OnRefreshTabday.Subscribe([this] { RefreshTabDay(); });
}

void RankingMgr::Start() {
    LoadMyRank();
    if (ServerMgr::Instance) ServerMgr::Instance->GetRankDay();
}

void RankingMgr::OnDestroy() {
    RankInfo::OnRefreshTabday.Unsubscribe(m_day);
}

void RankingMgr::ClickTabTop(int i) {
    // Clicking the selected tab does nothing, and the range check keeps Mode() a valid index into
    // the two ball games.
    if (i == m_iIndexTabTop || i < 0 || i > 1) return;
    m_iIndexTabTop = i;
    LoadRank();
    GlobalSound::PlaySnd(SNDUI::CLICK, 0.5f);
}

void RankingMgr::ClickTabMid(int i) {
    if (i == m_iIndexTabMid || i < 0 || i > 2) return;
    // Must change before LoadRank, because the rebuilt rows read Period() at once. Tab 1 gives
    // period 2, tab 2 gives period 1.
    m_iIndexTabMid = i;
    LoadRank();
    GlobalSound::PlaySnd(SNDUI::CLICK, 0.5f);
}

void RankingMgr::LoadMyRank() {
    const int m = Mode(), p = Period();
    // Marked before the requests go out, so switching away and back while a reply is pending does
    // not ask twice. A board already asked for is repainted from what RankInfo holds.
    bool& asked = m_bLoadData[static_cast<size_t>(m)][static_cast<size_t>(p)];
    if (asked || !ServerMgr::Instance) {
        RefreshMyRank();
        return;
    }
    asked = true;
    ServerMgr::Instance->GetLeaderBoard(m, p);
    // The reply goes through Instance and not a captured pointer, since the page may be gone by
    // then. RefreshMyRank reads the tabs as they are at that moment, so a late reply for another
    // board repaints the selected one.
    ServerMgr::Instance->GetMyRanking(m, p, [](int r) {
        if ((r == 0 || r == 1) && Instance) Instance->RefreshMyRank();
    });
}

void RankingMgr::LoadRank() {
    if (m_rankScroll) m_rankScroll->ChangeTab();
    LoadMyRank();
}

void RankingMgr::RefreshMyRank() {
    if (!m_myRankItem) return;
    const RankData& d = RankInfo::myRank[static_cast<size_t>(Mode())][static_cast<size_t>(Period())][0];
    // Unranked, the server sends no row: the player's own name and flag stand beside the "-".
    const bool none = d.name.empty() && MyInfo::current;
    // iRank counts from 0 here: 0 is shown as 1, and -1 becomes the "-" of an unranked player.
    m_myRankItem->SetRank(d.iRank + 1, none ? MyInfo::current->GetFlag() : d.region,
                          none ? MyInfo::current->Info.name : d.name, d.iWin, d.fEver, d.iJumsu);
}

void RankingMgr::RefreshTabDay() {
    auto label = [](const char* key, const std::string& day) {
        return global::GetValue(key) + "  [ <color=white><size=10>" + day + "</size></color> ]";
    };
    // The day texts have their own order, month at 2 and week at 0, which differs from the period
    // numbers. The first tab keeps its label.
    if (m_tabsMid.size() > 1 && m_tabsMid[1] && m_tabsMid[1]->m_txt)
        m_tabsMid[1]->m_txt->text = label("MONTH", RankInfo::day[2]);
    if (m_tabsMid.size() > 2 && m_tabsMid[2] && m_tabsMid[2]->m_txt)
        m_tabsMid[2]->m_txt->text = label("WEEK", RankInfo::day[0]);
}
