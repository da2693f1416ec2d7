/*
 * Builds the ranking page's widget tree and wires it to the components that run it. BuildRanking
 * lays out the tabs, column heads, scrolling list and the player's own row under a dormant root,
 * sets the fields of RankingMgr and RankScroll, and only then activates the root. Row makes the
 * list's rows and the fixed one alike, so both line up with the heads. No ranking is loaded here:
 * the row labels start empty.
 */
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "game/scenes/menu_ui.h"
#include "game/scenes/side_pages.h"
#include "game/screens/ranking_mgr.h"

using namespace engine;
using namespace menuui;

namespace sidepages {

namespace {

constexpr float kRowWidth = 2182;
constexpr float kRowHeight = 90;
// Six units more than the row's height, which is the gap between neighbouring rows.
constexpr float kRowPitch = 96;
constexpr float kListHeight = 400;

// One row: background, rank, flag, name, wins, average, points.
ItemRank* Row(Transform* parent, const std::string& name, Vector2 pos) {
    RectTransform* root = Node(name, parent, pos, {kRowWidth, kRowHeight});
    Transform* t = &root->transform();
    auto* row = root->gameObject().AddComponent<ItemRank>();
    row->m_img = Sliced("Back", t, {}, {kRowWidth, kRowHeight}, "image/ui/panel", 18);
    row->m_imgFlag = Picture("Flag", t, {-830, 0}, {84, 56}, "image/flags/us");
    // The order here is the index order of m_txt: rank, name, wins, average, points. The x
    // positions are repeated in BuildRanking's column heads, so move both together.
    row->m_txt = {Label("Rank", t, {-985, 0}, {150, 80}, "", 46),
                  Label("Name", t, {-370, 0}, {800, 80}, "", 40, TextAnchor::MiddleLeft),
                  Label("Win", t, {250, 0}, {300, 80}, "", 40), Label("Ever", t, {580, 0}, {300, 80}, "", 40),
                  Label("Points", t, {900, 0}, {300, 80}, "", 40, TextAnchor::MiddleCenter, kGold)};
    return row;
}

RankingTab* Tab(Transform* parent, int type, int i, Vector2 pos, Vector2 size, const char* key) {
    // Built dormant so that the tab's fields are set before it becomes active. Type and index are
    // joined in the name: type 1, index 2 gives "Tab12".
    RectTransform* root = Dormant("Tab" + std::to_string(type) + std::to_string(i), parent, pos, size);
    Button* b = Btn("Button", &root->transform(), {}, size, "",
                    type == 0 ? "image/ui/tab_on" : "image/ui/button_gray");
    Text* txt = Caption("Text", &b->transform(), {0, 2}, size, key, type == 0 ? 40 : 36);
    txt->richText = true;
    auto* tab = root->gameObject().AddComponent<RankingTab>();
    tab->m_iIndex = i;
    tab->m_iType = type;
    tab->m_btn = b;
    tab->m_img = b->gameObject().GetComponent<Image>();
    tab->m_txt = txt;
    root->gameObject().SetActive(true);
    return tab;
}

}  // namespace

void BuildRanking(Transform* page) {
    Frame(page, "RANKING");
    RectTransform* root = Dormant("Ranking", page, {}, {2400, 1080});
    Transform* t = &root->transform();
    auto* mgr = root->gameObject().AddComponent<RankingMgr>();

    Tab(t, 0, 0, {-80, 290}, {380, 86}, "THREE_BALL");
    Tab(t, 0, 1, {330, 290}, {380, 86}, "FOUR_BALL");
    const char* periods[3] = {"RANK_ALL", "MONTH", "WEEK"};
    // The x positions come out as -730, 0 and 730; with a width of 700 that leaves 30 units
    // between tabs. Only these tabs go into m_tabsMid, in index order.
    for (int i = 0; i < 3; ++i)
        mgr->m_tabsMid.push_back(Tab(t, 1, i, {-730.0f + 730.0f * i, 192}, {700, 80}, periods[i]));

    // Column heads.
    const float headY = 122;
    Caption("HeadRank", t, {-985, headY}, {150, 44}, "RANK_COL", 28, TextAnchor::MiddleCenter, kDim);
    Caption("HeadName", t, {-370, headY}, {800, 44}, "RANK_NAME", 28, TextAnchor::MiddleLeft, kDim);
    Caption("HeadWin", t, {250, headY}, {300, 44}, "RANK_WINS", 28, TextAnchor::MiddleCenter, kDim);
    Caption("HeadEver", t, {580, headY}, {300, 44}, "RANK_AVERAGE", 28, TextAnchor::MiddleCenter, kDim);
    Caption("HeadPoints", t, {900, headY}, {300, 44}, "RANK_POINTS", 28, TextAnchor::MiddleCenter, kDim);

    // The list: rows recycled inside a vertical scroll.
    Image* view = Picture("Viewport", t, {0, 95 - kListHeight / 2}, {kRowWidth + 10, kListHeight}, "",
                          Color{0, 0, 0, 0.001f});
    // The image is almost transparent but still takes raycasts, so a drag that starts in the gap
    // between two rows has something to hit.
    view->raycastTarget = true;
    view->gameObject().AddComponent<RectMask2D>();
    RectTransform* content = RectTransform::Create("Content", &view->transform(), {0, 0},
                                                   {kRowWidth, kRowPitch * 50}, {0, 1}, {0, 1});
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    auto* list = view->gameObject().AddComponent<RankScroll>();
    list->m_scroll = scroll;
    list->m_content = content;
    list->m_height = kRowPitch;
    // At a pitch of 96 the 400-unit viewport can touch at most six rows at once, so seven recycled
    // rows leave one to spare.
    list->m_iCount = 7;
    // Each row is created at the origin; its place in the list is not decided here.
    list->m_item = [](Transform* parent, int k) { return Row(parent, std::to_string(k), {0, 0}); };
    mgr->m_rankScroll = list;

    // The player's own row under the list.
    Sliced("MineFrame", t, {0, -352}, {kRowWidth + 16, kRowHeight + 16}, "image/ui/panel", 20, kGold);
    ItemRank* mine = Row(t, "MyRank", {0, -352});
    // Minus one is no list position, which sets this fixed row apart from the recycled ones.
    mine->m_iIndex = -1;
    mgr->m_myRankItem = mine;
    root->gameObject().SetActive(true);
}

}  // namespace sidepages
