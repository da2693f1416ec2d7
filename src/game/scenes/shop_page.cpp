/*
 * Builds the shop page: a sideways scrolling strip of cue cards, a row of four skill cards, two
 * tabs that choose between them, and a purchase popup on top. The functions here only create
 * widgets, hand their pointers to the components (ShopMgr, ShopTab, ItemCue, Item_skill, PopupMgr)
 * and then activate each root; names, prices and states start out empty. Indices tie the parts
 * together: the card number, the tab number and the order of ShopMgr's m_scroll list have to
 * agree.
 */
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "game/localization/popup_mgr.h"
#include "game/physics/cue_data_info.h"
#include "game/scenes/menu_ui.h"
#include "game/scenes/side_pages.h"
#include "game/screens/shop_mgr.h"

using namespace engine;
using namespace menuui;

namespace sidepages {

namespace {

const Color kCardOff = Color::Bytes(38, 44, 62);
const Color kCardOwned = Color::Bytes(34, 70, 84);
const Color kCardEquipped = Color::Bytes(120, 92, 30);
// Indexed by the skill number, so it needs one entry for each card that BuildShop makes.
const Color kSkillColours[4] = {Color::Bytes(240, 90, 60), Color::Bytes(250, 190, 40),
                                Color::Bytes(200, 80, 220), Color::Bytes(70, 170, 250)};

ShopTab* Tab(Transform* parent, int i, Vector2 pos, const char* key) {
    RectTransform* root = Dormant(std::string("Tab") + std::to_string(i), parent, pos, {380, 86});
    Button* b = Btn("Button", &root->transform(), {}, {380, 86}, "", "image/ui/tab_on");
    Text* txt = Caption("Text", &b->transform(), {0, 2}, {380, 86}, key, 40);
    auto* tab = root->gameObject().AddComponent<ShopTab>();
    tab->m_iIndex = i;
    tab->m_btn = b;
    tab->m_img = b->gameObject().GetComponent<Image>();
    tab->m_txt = txt;
    // Coloured as if tab 0 were chosen, which matches the cue strip being the one visible at the
    // start.
    tab->Recolour(0);
    root->gameObject().SetActive(true);
    return tab;
}

// A bar that shows its value by sliding and not by resizing. The track clips its children, and the
// fill inside it is as wide as the track, so moving the fill left uncovers the background from the
// right.
CueStatGage* StatBar(Transform* parent, float y, const char* key) {
    Caption("Label", parent, {-120, y}, {130, 40}, key, 26, TextAnchor::MiddleLeft, kDim);
    Image* track = Sliced("Track", parent, {60, y}, {220, 22}, "image/ui/bar_bg", 8);
    track->gameObject().AddComponent<RectMask2D>();
    RectTransform* holder = Dormant("Gage", &track->transform(), {}, {220, 22});
    Image* fill = Sliced("Fill", &holder->transform(), {}, {220, 22}, "image/ui/bar_fill", 8,
                         Color::Bytes(90, 210, 255));
    auto* gage = holder->gameObject().AddComponent<CueStatGage>();
    gage->m_fill = fill->rectTransform();
    // The whole width of the bar: a fill shifted by -220 is entirely outside the mask, and one at
    // -110 shows half. It must change together with the 220 in the sizes above.
    gage->m_fOffsetPosX = -220;
    holder->gameObject().SetActive(true);
    return gage;
}

void CueCard(Transform* content, int i) {
    // Cards are 410 wide at a step of 430, so 20 is left between them; card 2 starts at 20 + 860 =
    // 880.
    RectTransform* root =
        Dormant("Cue" + std::to_string(i), content, {20.0f + 430.0f * i, 0}, {410, 620}, {0, 0.5f});
    // The x above is meant as the card's left edge, which holds only with the pivot on the left
    // like the anchor.
    root->pivot = {0, 0.5f};
    Transform* t = &root->transform();
    Button* card = Btn("Card", t, {}, {410, 620}, "", "image/ui/panel");
    Image* bg = card->gameObject().GetComponent<Image>();
    Image* shine = Picture("Shine", t, {0, 215}, {420, 200}, "image/fx/glow", Color{1, 0.85f, 0.4f, 0.55f});
    Image* cue = Picture("Cue", t, {0, 215}, {36, 360}, "image/cue/Cue_" + std::to_string(i) + "_1");
    // The picture is upright, 36 by 360; turned a quarter it lies across the card and its 360 fits
    // the width of 410.
    cue->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    Text* name = Label("Name", t, {0, 140}, {390, 56}, "", 42, TextAnchor::MiddleCenter, kGold);
    Text* dec = Label("Dec", t, {0, 92}, {390, 40}, "", 26, TextAnchor::MiddleCenter, kDim);
    Image* box = Sliced("StatBox", t, {0, -50}, {370, 190}, "image/ui/panel", 20, kCardOff);
    auto* item = root->gameObject().AddComponent<ItemCue>();
    // The order is spin, power, time, from the top down. The gauges carry no name of their own, so
    // code that fills them has only this position to go by.
    item->m_cueStat = {StatBar(&box->transform(), 55, "SHOP_SPIN"),
                       StatBar(&box->transform(), 0, "SHOP_POWER"),
                       StatBar(&box->transform(), -55, "SHOP_TIME")};
    Button* price = Btn("Price", t, {0, -235}, {320, 96}, "", "image/ui/button_blue");
    Picture("Chip", &price->transform(), {-100, 4}, {54, 54}, "image/ui/coin");
    Text* priceTxt = Label("Text", &price->transform(), {30, 4}, {220, 70}, "", 38, TextAnchor::MiddleCenter);
    // The price button, this button and the label below share one place on the card. ItemCue gets
    // a pointer to each so that it can switch between them.
    Button* equip = Btn("Equip", t, {0, -235}, {320, 96}, "SHOP_USE", "image/ui/button_gray", 38);
    Text* equipped = Label("Equipped", t, {0, -235}, {320, 80}, "", 40, TextAnchor::MiddleCenter, kGold);
    item->m_iIndex = i;
    item->m_bg = bg;
    item->m_btnItem = card;
    item->m_Shine = &shine->gameObject();
    shine->gameObject().SetActive(false);
    item->m_imgCue = cue;
    item->m_txtName = name;
    item->m_txtDec = dec;
    item->m_statBox = box;
    item->m_btnPrice = price;
    item->m_txtPrice = priceTxt;
    item->m_btnEquip = equip;
    item->m_txtEquip = equipped;
    // Despite the name these are colours, in the order not owned, owned, equipped.
    item->m_spriteBg = {kCardOff, kCardOwned, kCardEquipped};
    root->gameObject().SetActive(true);
}

void SkillCard(Transform* parent, int i) {
    // Centres at -810, -270, 270 and 810, with 40 between cards; the outer edges at -1060 and 1060
    // stay within the 2200 of the row.
    RectTransform* root = Dormant("Skill" + std::to_string(i), parent, {-810.0f + 540.0f * i, 0}, {500, 620});
    Transform* t = &root->transform();
    Button* card = Btn("Card", t, {}, {500, 620}, "", "image/ui/panel");
    Image* back = card->gameObject().GetComponent<Image>();
    Image* mask = Sliced("Mask", t, {0, 60}, {440, 330}, "image/ui/panel", 24);
    Picture("Glow", t, {0, 60}, {300, 300}, "image/fx/glow", Color{1, 1, 1, 0.3f});
    Picture("Icon", t, {0, 60}, {170, 170}, "image/ui/ball", kSkillColours[i]);
    // Made after the icon at the same spot, so that it lies over it.
    Image* lock = Picture("Lock", t, {0, 60}, {110, 110}, "image/ui/lock");
    auto* item = root->gameObject().AddComponent<Item_skill>();
    item->m_lock = &lock->gameObject();
    item->m_iIndex = i;
    item->m_btnItem = card;
    item->m_imgBack = back;
    item->m_mask = mask;
    item->m_sprBack = {Color::Bytes(44, 48, 66), Color::Bytes(30, 62, 70)};
    item->m_txtLevel = Label("Level", t, {0, 265}, {460, 50}, "", 34);
    item->m_txtSkill = Label("Name", t, {0, -150}, {460, 60}, "", 46);
    RectTransform* chip = Node("Chip", t, {0, -240}, {400, 70});
    Picture("Icon", &chip->transform(), {-130, 0}, {56, 56}, "image/ui/coin");
    item->m_txtPrice =
        Label("Price", &chip->transform(), {30, 0}, {300, 60}, "", 40, TextAnchor::MiddleCenter, kGold);
    // The coin and price are grouped under one node, so hiding that node clears the place that the
    // stat label below also uses.
    item->m_chip = &chip->gameObject();
    item->m_txtStat = Label("Stat", t, {0, -240}, {460, 60}, "", 38, TextAnchor::MiddleCenter,
                            Color{0.10980392f, 0.7529412f, 0.8f, 1});
    root->gameObject().SetActive(true);
}

// The popup sits inside the dimming layer, so switching off that one object, given as m_img,
// removes shade and box together.
void Confirmation(Transform* page) {
    RectTransform* root = Dormant("PopupMgr", page, {}, {2400, 1080});
    RectTransform* dim = Fill("Dim", &root->transform());
    Image* shade = Picture("Shade", &dim->transform(), {}, {4000, 2000}, "", Color{0, 0, 0, 0.6f});
    // The shade has to take taps itself; otherwise the cards behind the popup could still be
    // pressed. It is larger than the page so the edges are covered too.
    shade->raycastTarget = true;
    RectTransform* bg = Node("Popup", &dim->transform(), {0, 0}, {1100, 560});
    Transform* t = &bg->transform();
    Panel("Back", t, {}, {1100, 560}, "image/ui/popup");
    auto* p = root->gameObject().AddComponent<PopupMgr>();
    p->m_img = &dim->gameObject();
    p->m_popupBg = &bg->gameObject();
    p->m_txtDec = Label("Dec", t, {0, 110}, {1000, 160}, "", 48);
    Image* chip = Picture("Chip", t, {-150, -30}, {70, 70}, "image/ui/coin");
    p->m_imgChip = &chip->gameObject();
    p->m_txtPrice = Label("Price", t, {40, -30}, {400, 80}, "", 50, TextAnchor::MiddleCenter, kGold);
    // The order is Buy, Cancel, Ok. Ok stands in the middle and overlaps the other two (it spans
    // -180 to 180, Buy ends at -40), so it is a replacement for the pair and not a third choice.
    p->m_btns = {Btn("Buy", t, {-220, -180}, {360, 110}, "BUY", "image/ui/button_blue", 44),
                 Btn("Cancel", t, {220, -180}, {360, 110}, "CANCEL", "image/ui/button_gray", 44),
                 Btn("Ok", t, {0, -180}, {360, 110}, "OK", "image/ui/button_blue", 44)};
    root->gameObject().SetActive(true);
}

}  // namespace

// The menu's own back button (bottom left) closes the page; the panel stays clear of it.
Transform* Frame(Transform* page, const char* title) {
    // Drawn before the page's contents, so this must be called first or the panel would cover
    // them.
    Panel("Panel", page, {0, -25}, {2300, 750}, "image/ui/popup", Color::Bytes(40, 48, 70));
    Caption("Title", page, {-880, 290}, {500, 90}, title, 64, TextAnchor::MiddleLeft, kGold);
    return page;
}

void BuildShop(Transform* page) {
    Frame(page, "SHOP");
    RectTransform* root = Dormant("Shop", page, {}, {2400, 1080});
    Transform* t = &root->transform();
    auto* shop = root->gameObject().AddComponent<ShopMgr>();

    // The cues: a horizontal strip of cards.
    RectTransform* cues = Node("Cues", t, {0, -90}, {2200, 660});
    cues->transform().SetLocalScale({0.9f, 0.9f, 1});
    // Almost fully transparent, but a real target: a drag that begins in the gap between two cards
    // still reaches the scroll area. Its mask cuts off cards outside the strip.
    Image* view = Picture("Viewport", &cues->transform(), {}, {2200, 660}, "", Color{0, 0, 0, 0.001f});
    view->raycastTarget = true;
    view->gameObject().AddComponent<RectMask2D>();
    // With 5 cues the content is 2170 wide and the last card ends at 2150, leaving the same margin
    // of 20 as on the left.
    RectTransform* content =
        RectTransform::Create("Content", &view->transform(), {0, 0},
                              {20.0f + 430.0f * CueDataInfo::kCount, 640}, {0, 0.5f}, {0, 0.5f});
    for (int i = 0; i < CueDataInfo::kCount; ++i) CueCard(&content->transform(), i);
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;

    // The skills: four cards.
    RectTransform* skills = Node("Skills", t, {0, -90}, {2200, 660});
    skills->transform().SetLocalScale({0.9f, 0.9f, 1});
    for (int i = 0; i < 4; ++i) SkillCard(&skills->transform(), i);
    // Only one strip shows at a time, and tab 0 is the cues.
    skills->gameObject().SetActive(false);
    // Listed in tab order: entry 0 belongs to the tab with index 0, entry 1 to the other.
    shop->m_scroll = {&cues->gameObject(), &skills->gameObject()};

    Tab(t, 0, {-80, 290}, "SHOP_CUE");
    Tab(t, 1, {330, 290}, "SHOP_SKILL");
    // Built after the strips and tabs so that the popup and its shade lie over them.
    Confirmation(t);
    root->gameObject().SetActive(true);
}

}  // namespace sidepages
