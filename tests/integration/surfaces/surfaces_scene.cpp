/*
 * Builds a scene of twelve captioned cells, four to a row, fills them with the game's popups,
 * notices, gauges and counters, and then plays a timed script on them. Build resets the shared
 * game state, loads the texts, creates camera and canvas and calls one builder per cell; the
 * builders wire the components by hand and leave pointers in g_parts. The script's steps reach the
 * components through those pointers, and Play runs the steps as their time comes. Build has to run
 * before Play, and again for each new scene, since the pointers belong to the scene's objects.
 */
#include "surfaces_scene.h"

#include <functional>

#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/localization/game_text_msg.h"
#include "game/localization/global_notice.h"
#include "game/localization/msg_popup.h"
#include "game/localization/notice_logout.h"
#include "game/localization/popup_code.h"
#include "game/localization/popup_email.h"
#include "game/localization/popup_exit.h"
#include "game/localization/popup_info.h"
#include "game/localization/popup_login.h"
#include "game/localization/popup_mgr.h"
#include "game/localization/popup_notice.h"
#include "game/physics/cue_data_info.h"
#include "game/physics/cue_stat_gage.h"
#include "game/physics/energy.h"
#include "game/physics/my_gage.h"
#include "game/player/grade.h"
#include "game/player/my_info.h"
#include "game/screens/exp_slilder.h"
#include "game/screens/my_level_gage.h"
#include "game/uimotion/chip_mgr.h"
#include "game/uimotion/coin_fly_mgr.h"
#include "game/uimotion/pop_roll_mgr.h"
#include "game/uimotion/rolling_number.h"
#include "screen_driver.h"

namespace surfaces {

using namespace engine;

namespace {

// Build hands out a reference to this one object, so a second Build changes what an earlier caller
// holds.
Gallery g_gallery;
// The canvas, parent of the cells. Build sets it before the first call to Cell.
Transform* g_root = nullptr;
// Pairs of a time in seconds and an action. They must stay sorted by time, because Play stops at
// the first one that is not yet due.
std::vector<std::pair<float, std::function<void()>>> g_steps;
// Index of the next step to run. It moves forward only, until Build puts it back to 0.
size_t g_next = 0;

// Scene parts kept for Play().
struct Parts {
    MsgPopup* banner = nullptr;
    notice::GlobalNotice* notice = nullptr;
    GameTextMsg* warning = nullptr;
    PopRollMgr* roll = nullptr;
    Notice_logout* confirm = nullptr;
    PopupMgr* purchase = nullptr;
    Popup_Code* code = nullptr;
    Popup_Email* email = nullptr;
    Popup_Notice* loginNotice = nullptr;
    Energy* energyLeft = nullptr;
    Energy* energyRight = nullptr;
    MyGage* power = nullptr;
    std::array<CueStatGage*, 3> stats{};
    RollingNumber* score = nullptr;
    ChipMgr* chips = nullptr;
    CoinFlyMgr* coins = nullptr;
    ExpSlilder* exp = nullptr;
    // Lies outside the bar's own object; the script keeps it up to date through the bar's result
    // callback.
    Text* expLevel = nullptr;
    MyLevelGage* level = nullptr;
};
// Plain pointers without ownership: the scene owns the objects, and Build clears the set before it
// fills it again.
Parts g_parts;

const Color kInk = Color::Bytes(236, 240, 241);
const Color kGold = Color::Bytes(255, 204, 51);
// The bare cell background. A surface has to differ visibly from it to be recognised as drawn in
// the finished picture.
const Color kCellColour = Color::Bytes(18, 30, 44);

// Looks the key up in the loaded language, so the texts must be loaded before any builder calls
// it.
std::string T(const std::string& key) {
    return global::GetValue(key);
}

RectTransform* Node(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    return RectTransform::Create(name, parent, pos, size);
}

// A holder whose components are wired before they wake: it is activated by the caller.
RectTransform* Dormant(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    RectTransform* rt = Node(name, parent, pos, size);
    rt->gameObject().SetActive(false);
    return rt;
}

Image* Picture(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
               const std::string& sprite, Color colour = Color::white()) {
    auto* img = Node(name, parent, pos, size)->gameObject().AddComponent<Image>();
    img->sprite = sprite;
    img->color = colour;
    // Decoration must not catch the pointer in place of what lies under it. Code that needs hits,
    // such as Btn or the input field, switches this back on.
    img->raycastTarget = false;
    return img;
}

Image* Sliced(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
              const std::string& sprite, float border, Color colour = Color::white()) {
    Image* img = Picture(name, parent, pos, size, sprite, colour);
    img->type = Image::Type::Sliced;
    // One width serves all four sides, so the corners keep their shape while the middle stretches.
    img->border = {border, border, border, border};
    return img;
}

Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& text,
            int fontSize, TextAnchor anchor = TextAnchor::MiddleCenter, Color colour = kInk) {
    auto* t = Node(name, parent, pos, size)->gameObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = anchor;
    t->color = colour;
    return t;
}

// A panel with a soft drop shadow under it.
Image* Panel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
             const std::string& sprite) {
    // Made before the panel so that it lies beneath it; the offset to the right and down lets it
    // show along two edges.
    Sliced(name + " shadow", parent, pos + Vector2{8, -10}, size + Vector2{6, 6}, "image/ui/panel", 36,
           Color{0, 0, 0, 0.45f});
    // The caller gets the panel itself; the shadow is a separate sibling and does not follow if
    // the panel is moved or hidden alone.
    return Sliced(name, parent, pos, size, sprite, 36);
}

Button* Btn(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& caption,
            const std::string& sprite = "image/ui/button", int fontSize = 26) {
    Image* img = Sliced(name, parent, pos, size, sprite, 26);
    // Sliced goes through Picture, which turns hits off, and a button without them could not be
    // pressed.
    img->raycastTarget = true;
    auto* b = img->gameObject().AddComponent<Button>();
    Label("Caption", &img->transform(), {0, 2}, size, caption, fontSize);
    return b;
}

// Makes cell i and returns its clipped inner area, not the frame, so that what a builder adds
// cannot spill into the neighbours. The index decides both the place in the grid and the slot in
// g_gallery, so it must be unique.
RectTransform* Cell(int i, const std::string& name, const std::string& caption) {
    const float w = 450, h = 330;
    // The remainder picks the column and the quotient the row. Cell 6 is column 2 of row 1: x =
    // -705 + 940 = 235 and y = 350 - 355 = -5.
    float x = -705 + 470.0f * (i % 4), y = 350 - 355.0f * (i / 4);
    Image* frame = Sliced("Cell " + name, g_root, {x, y}, {w, h}, "", 0, kCellColour);
    frame->sprite = "";
    // A child of the frame rather than of the clip node, so the clipping does not cut it.
    Label("Caption", &frame->transform(), {0, -h / 2 + 16}, {w, 28}, caption, 18, TextAnchor::MiddleCenter,
          Color::Bytes(127, 140, 141));
    // The frame is recorded, not the clip area, so anyone measuring a cell has to leave out the
    // caption strip.
    g_gallery.cells[i] = frame->rectTransform();
    g_gallery.names[i] = name;
    // 28 units shorter than the frame and raised by half of that: the top edges meet and the strip
    // at the bottom stays free for the caption.
    auto* mask = Node("Clip", &frame->transform(), {0, 14}, {w, h - 28});
    // Several surfaces wait outside the cell and slide in; the mask hides them until then.
    mask->gameObject().AddComponent<RectMask2D>();
    return mask;
}

// A bar: a dark track with a fill that slides under a mask. `anchorX` puts the fill's resting place
// (0 = centred: full at x = 0).
struct BarParts {
    RectTransform* track;
    RectTransform* fill;
};
// The anchor is a fraction of the track's width. 0.5 lays the fill exactly over the track at x =
// 0. With -0.5 it rests one full width to the left and with 1.5 one full width to the right, both
// out of sight, so a 200 wide fill must move 200 units to cover the track.
BarParts Bar(Transform* parent, Vector2 pos, Vector2 size, Color fillColour, float anchorX,
             const std::string& fillSprite = "") {
    Image* track = Sliced("Track", parent, pos, size, "image/ui/bar_bg", 10);
    // Clips everything placed under the track, labels and flashes included, not just the fill.
    track->gameObject().AddComponent<RectMask2D>();
    Image* fill = Sliced("Fill", &track->transform(), {}, size, fillSprite, 10, fillColour);
    // Both anchors are the same point, so the fill keeps its own size instead of stretching with
    // the track.
    fill->rectTransform()->anchorMin = fill->rectTransform()->anchorMax = {anchorX, 0.5f};
    return {track->rectTransform(), fill->rectTransform()};
}

// ---- the cells ----

void BuildBanner(Transform* cell) {
    // The line drops in from above with the title and the sub-line on it; both then slide into place.
    RectTransform* h = Dormant("MsgPopup", cell, {0, 120}, {450, 300});
    // A child of the component's object: switching the panel off leaves the component itself
    // active.
    RectTransform* panel = Node("Banner", &h->transform(), {}, {450, 300});
    // With the holder at 120 the line starts at 380 in a clip area that ends at 151, so nothing of
    // it shows before it drops.
    Image* line = Sliced("Line", &panel->transform(), {0, 260}, {450, 130}, "image/ui/button_blue", 26);
    // Starts to the left of the cell: 440 wide around -600, it ends at -380, while the cell's edge
    // is at -225.
    Text* title =
        Label("Title", &line->transform(), {-600, 16}, {440, 60}, "", 44, TextAnchor::MiddleCenter, kGold);
    title->bold = true;
    Text* sub = Label("Sub", &line->transform(), {0, -150}, {440, 36}, "", 24);
    auto* msg = h->gameObject().AddComponent<MsgPopup>();
    msg->m_line = &line->gameObject();
    msg->m_txtTitle = title;
    msg->m_txtSub = sub;
    msg->m_popup = &panel->gameObject();
    // Activated last, when each field is set, so the component wakes with its parts in place. The
    // other builders keep the same order.
    h->gameObject().SetActive(true);
    g_parts.banner = msg;
}

// Leaves no pointer in g_parts, because the script shows this banner through the static
// PopupInfo::evShowPopup.
void BuildTurnBanner(Transform* cell) {
    RectTransform* h = Dormant("PopupInfo", cell, {0, 10}, {450, 120});
    Image* ribbon =
        Sliced("Ribbon", &h->transform(), {}, {450, 110}, "image/ui/panel", 36, Color{1, 1, 1, 0.92f});
    Text* txt = Label("Text", &ribbon->transform(), {0, 2}, {440, 90}, "", 44);
    txt->bold = true;
    auto* info = h->gameObject().AddComponent<PopupInfo>();
    info->m_txt = txt;
    info->m_banner = &ribbon->gameObject();
    h->gameObject().SetActive(true);
}

// Two independent notices share the cell, one 60 units above its middle and one 60 below, so both
// can show at once.
void BuildNotices(Transform* cell) {
    RectTransform* n = Dormant("GlobalNotice", cell, {0, 60}, {440, 60});
    Sliced("Back", &n->transform(), {}, {440, 64}, "image/ui/panel", 36, Color{0, 0, 0, 0.6f});
    Text* line = Label("Text", &n->transform(), {}, {420, 60}, "", 24);
    auto* notice = n->gameObject().AddComponent<notice::GlobalNotice>();
    notice->m_txt = line;
    n->gameObject().SetActive(true);
    g_parts.notice = notice;

    RectTransform* w = Dormant("GameTextMsg", cell, {0, -60}, {440, 50});
    // This text sits on the component's own object and is added before it; unlike the notice
    // above, no field is wired to it.
    Text* warn = w->gameObject().AddComponent<Text>();
    warn->fontSize = 30;
    warn->bold = true;
    warn->alignment = TextAnchor::MiddleCenter;
    g_parts.warning = w->gameObject().AddComponent<GameTextMsg>();
    w->gameObject().SetActive(true);
}

void BuildRollNotice(Transform* cell) {
    RectTransform* h = Dormant("PopRollMgr", cell, {0, 0}, {450, 300});
    // The scroll is laid out 800 units wide; at 0.55 that is 440, which fits the 450 wide cell.
    // Sizes below are in the unscaled units.
    h->transform().SetLocalScale({0.55f, 0.55f, 1});
    RectTransform* popup = Node("Scroll", &h->transform(), {}, {800, 300});
    // Eight units larger than the paper each way, so a rim of 4 shows around it.
    Picture("Paper edge", &popup->transform(), {0, 0}, {724, 244}, "", Color::Bytes(150, 110, 60));
    Picture("Paper", &popup->transform(), {0, 0}, {716, 236}, "", Color::Bytes(248, 236, 206));
    Text* txt = Label("Text", &popup->transform(), {0, 0}, {640, 200}, "", 40, TextAnchor::MiddleCenter,
                      Color::Bytes(70, 45, 20));
    // Both sticks start in the middle, one on the other; their places at the scroll's ends are not
    // set here.
    Image* s0 = Sliced("Stick0", &popup->transform(), {0, 0}, {46, 300}, "image/ui/button", 20,
                       Color::Bytes(150, 90, 40));
    Image* s1 = Sliced("Stick1", &popup->transform(), {0, 0}, {46, 300}, "image/ui/button", 20,
                       Color::Bytes(150, 90, 40));
    // Fully transparent but open to hits: it makes the whole paper one button without hiding the
    // text beneath.
    Image* close = Picture("Close", &popup->transform(), {0, 0}, {720, 240}, "", Color{0, 0, 0, 0});
    close->raycastTarget = true;
    auto* btn = close->gameObject().AddComponent<Button>();
    auto* roll = h->gameObject().AddComponent<PopRollMgr>();
    roll->m_stick = {&s0->gameObject(), &s1->gameObject()};
    roll->m_btn = btn;
    roll->m_txt = txt;
    roll->m_popup = &popup->gameObject();
    h->gameObject().SetActive(true);
    g_parts.roll = roll;
}

void BuildConfirm(Transform* cell) {
    RectTransform* h = Dormant("Notice_logout", cell, {}, {450, 300});
    RectTransform* popup = Node("Popup", &h->transform(), {}, {420, 260});
    Panel("Panel", &popup->transform(), {}, {420, 260}, "image/ui/popup");
    Text* txt = Label("Text", &popup->transform(), {0, 40}, {370, 130}, "", 24);
    auto* c = h->gameObject().AddComponent<Notice_logout>();
    c->m_popup = &popup->gameObject();
    c->m_txt = txt;
    // Order matters, since the component knows its buttons by index. Ok spans x from -100 to 100
    // and so lies over parts of Yes and No: it is an alternative to the pair, not a third choice
    // beside them.
    c->m_btn = {Btn("Yes", &popup->transform(), {-95, -80}, {170, 64}, T("YES")),
                Btn("No", &popup->transform(), {95, -80}, {170, 64}, T("NO"), "image/ui/button_gray"),
                Btn("Ok", &popup->transform(), {0, -80}, {200, 64}, T("OK"), "image/ui/button_blue")};
    h->gameObject().SetActive(true);
    g_parts.confirm = c;
}

void BuildPurchase(Transform* cell) {
    RectTransform* h = Dormant("PopupMgr", cell, {}, {450, 300});
    // The panel hangs under this node, so hiding it takes both the shade and the popup away.
    RectTransform* dim = Node("Dim", &h->transform(), {}, {450, 300});
    Picture("Shade", &dim->transform(), {}, {450, 300}, "", Color{0, 0, 0, 0.35f});
    RectTransform* panel = Node("Panel", &dim->transform(), {}, {420, 270});
    Panel("Back", &panel->transform(), {}, {420, 270}, "image/ui/popup");
    auto* p = h->gameObject().AddComponent<PopupMgr>();
    p->m_img = &dim->gameObject();
    p->m_popupBg = &panel->gameObject();
    p->m_txtDec = Label("Dec", &panel->transform(), {0, 60}, {380, 90}, "", 26);
    // The chip picture has its own field next to the price text, so it can be shown or hidden
    // separately.
    Image* chip = Picture("Chip", &panel->transform(), {-70, 0}, {40, 40}, "image/ui/chip");
    p->m_imgChip = &chip->gameObject();
    p->m_txtPrice =
        Label("Price", &panel->transform(), {30, 0}, {160, 40}, "", 28, TextAnchor::MiddleLeft, kGold);
    // Again an indexed set in which Ok overlaps the other two and stands in for them.
    p->m_btns = {
        Btn("Buy", &panel->transform(), {-95, -80}, {170, 64}, T("BUY")),
        Btn("Cancel", &panel->transform(), {95, -80}, {170, 64}, T("CANCEL"), "image/ui/button_gray"),
        Btn("Ok", &panel->transform(), {0, -80}, {200, 64}, T("OK"), "image/ui/button_blue")};
    h->gameObject().SetActive(true);
    g_parts.purchase = p;
}

// Builds a row of six digit boxes and the keys below. The keys all go into one array, where a
// digit's index is the digit itself.
void BuildKeypad(Transform* cell) {
    RectTransform* h = Dormant("Popup_Code", cell, {}, {440, 300});
    Panel("Panel", &h->transform(), {}, {436, 296}, "image/ui/popup");
    auto* code = h->gameObject().AddComponent<Popup_Code>();
    code->m_txt = Label("Info", &h->transform(), {0, 108}, {410, 64}, "", 15);
    // Six boxes 54 apart run from -135 to 135, which centres the row.
    for (int i = 0; i < 6; ++i) {
        Image* box = Picture("Digit", &h->transform(), {-135 + 54.0f * i, 46}, {46, 52}, "",
                             Color::Bytes(236, 240, 244));
        code->m_txtDigits[i] = Label("Text", &box->transform(), {}, {46, 52}, "", 30,
                                     TextAnchor::MiddleCenter, Color::Bytes(30, 40, 52));
    }
    // Keys: 1-9 and 0 in a phone grid, delete and send at the side.
    for (int k = 0; k < 10; ++k) {
        // Puts 0 after 9 while the others move one place forward: key 1 takes slot 0, key 9 slot 8
        // and key 0 slot 9.
        int slot = k == 0 ? 9 : k - 1;
        // Five keys to a row. Key 7 has slot 6, column 1 of row 1, so x = -150 + 64 = -86 and y =
        // -22 - 54 = -76.
        float x = -150 + 64.0f * (slot % 5), y = -22 - 54.0f * (slot / 5);
        // Stored under k, not under the slot, so the layout can change without changing what a key
        // types.
        code->m_btnNum[k] = Btn("Key " + std::to_string(k), &h->transform(), {x, y}, {58, 48},
                                std::to_string(k), "image/ui/button_blue", 26);
    }
    // Delete and Send share the digits' array at the indexes the component defines, and stand in a
    // row of their own under the digits.
    code->m_btnNum[Popup_Code::kDelete] =
        Btn("Delete", &h->transform(), {-55, -130}, {150, 44}, T("DELETE"), "image/ui/button_gray", 24);
    code->m_btnNum[Popup_Code::kSend] =
        Btn("Send", &h->transform(), {105, -130}, {150, 44}, T("SEND"), "image/ui/button", 22);
    h->gameObject().SetActive(true);
    g_parts.code = code;
}

void BuildEmailAndLogin(Transform* cell) {
    RectTransform* h = Dormant("Popup_Email", cell, {0, 55}, {440, 190});
    Panel("Panel", &h->transform(), {}, {436, 186}, "image/ui/popup");
    auto* email = h->gameObject().AddComponent<Popup_Email>();
    email->m_txt = Label("Text", &h->transform(), {0, 52}, {400, 60}, "", 18);
    Image* fieldImage =
        Picture("Field", &h->transform(), {-55, -30}, {290, 52}, "", Color::Bytes(245, 247, 250));
    // Needed for a pointer to reach the field, since Picture turns hits off.
    fieldImage->raycastTarget = true;
    auto* field = fieldImage->gameObject().AddComponent<InputField>();
    field->contentType = InputField::ContentType::EmailAddress;
    RectTransform* fieldText = Node("Text", &fieldImage->transform(), {}, {});
    fieldText->Stretch();
    // Follows Stretch, which ties the text to the field's edges; the offsets then keep it 12 units
    // clear at left and right.
    fieldText->SetOffsets({12, 0}, {-12, 0});
    field->textComponent = fieldText->gameObject().AddComponent<Text>();
    field->textComponent->fontSize = 20;
    field->textComponent->alignment = TextAnchor::MiddleLeft;
    field->textComponent->color = Color::Bytes(30, 40, 52);
    email->m_input = field;
    email->m_btn = Btn("Send", &h->transform(), {148, -30}, {110, 52}, T("SEND"), "image/ui/button", 22);
    h->gameObject().SetActive(true);
    g_parts.email = email;

    // A second surface in the lower part of the cell. The script has no step for it, so it must
    // look right from its activation alone.
    RectTransform* l = Dormant("Popup_Login", cell, {0, -95}, {440, 100});
    Panel("Panel", &l->transform(), {}, {436, 96}, "image/ui/panel");
    auto* login = l->gameObject().AddComponent<Popup_Login>();
    login->m_btnNew =
        Btn("New", &l->transform(), {-105, 0}, {190, 60}, T("NEW_ACCOUNT"), "image/ui/button", 22);
    login->m_btnLogin =
        Btn("Login", &l->transform(), {105, 0}, {190, 60}, T("SIGN_IN"), "image/ui/button_blue", 22);
    l->gameObject().SetActive(true);
}

void BuildLoginNoticeAndExit(Transform* cell) {
    RectTransform* h = Dormant("Popup_Notice", cell, {0, 78}, {440, 160});
    // The popup's parts hang under their own node, so the component can hide them and stay active
    // itself.
    RectTransform* popup = Node("Popup", &h->transform(), {}, {440, 160});
    Panel("Panel", &popup->transform(), {}, {436, 156}, "image/ui/popup");
    auto* n = h->gameObject().AddComponent<Popup_Notice>();
    n->m_popup = &popup->gameObject();
    n->m_txt = Label("Text", &popup->transform(), {0, 28}, {400, 80}, "", 20);
    n->m_btn = Btn("Ok", &popup->transform(), {0, -46}, {160, 50}, T("OK"), "image/ui/button_blue", 22);
    h->gameObject().SetActive(true);
    g_parts.loginNotice = n;

    // Like the login panel this one has no script step and leaves no pointer; its activation is
    // all that happens to it here.
    RectTransform* e = Dormant("PopupExit", cell, {0, -90}, {440, 130});
    Panel("Panel", &e->transform(), {}, {436, 126}, "image/ui/panel");
    auto* exit = e->gameObject().AddComponent<PopupExit>();
    exit->m_txt = Label("Text", &e->transform(), {0, 0}, {410, 110}, "", 19);
    e->gameObject().SetActive(true);
}

// Builds one energy bar with its label, flash and damage counter. The right one is the mirror
// image of the left: its fill comes in from the right edge.
Energy* EnergyBar(Transform* cell, Vector2 pos, bool right) {
    BarParts b = Bar(cell, pos, {200, 26}, Color::white(), right ? 1.5f : -0.5f, "image/ui/bar_fill");
    // Bar returns an active track. It is switched off here because Energy is added to it further
    // down and must not wake before its fields are set.
    b.track->gameObject().SetActive(false);
    Text* label = Label("Label", &b.track->transform(), {0, 0}, {200, 26}, "", 16);
    // Transparent at the start, so it stays invisible until the component raises its alpha.
    Image* flash = Sliced("Flash", &b.track->transform(), {}, {200, 26}, "", 10, Color{1, 1, 1, 0});
    // The counter waits above a clipped strip under the bar and drops into it.
    RectTransform* strip = Node("Damage strip", cell, {pos.x, pos.y - 13}, {120, 110});
    // With the pivot at the top, the position set above means the strip's upper edge and not its
    // middle.
    strip->pivot = {0.5f, 1};
    strip->gameObject().AddComponent<RectMask2D>();
    // At 30 above the strip's top and 36 high it spans 12 to 48 above the edge, so the mask hides
    // it completely before it drops.
    RectTransform* dmg = Dormant("Damage", &strip->transform(), {0, 30}, {110, 36});
    // Measured from the strip's top middle, so its height above the edge does not depend on how
    // tall the strip is.
    dmg->anchorMin = dmg->anchorMax = {0.5f, 1};
    Text* dmgText = Label("Text", &dmg->transform(), {}, {110, 36}, "0", 30, TextAnchor::MiddleCenter,
                          Color::Bytes(255, 80, 60));
    dmgText->bold = true;
    auto* damage = dmg->gameObject().AddComponent<DamageInfo>();
    damage->m_txt = dmgText;
    // The counter is finished and activated before the bar that refers to it.
    dmg->gameObject().SetActive(true);
    auto* e = b.track->gameObject().AddComponent<Energy>();
    e->m_fill = b.fill;
    e->m_txt = label;
    e->m_bRight = right;
    e->m_WhiteEff = flash;
    e->m_damageInfo = damage;
    b.track->gameObject().SetActive(true);
    return e;
}

// Stacks three kinds of gauge in one cell: the two energy bars facing each other, the power gauge,
// and three rows of cue stats.
void BuildFightGauges(Transform* cell) {
    Label("Energy", cell, {0, 142}, {440, 22}, "ENERGY", 15, TextAnchor::MiddleCenter,
          Color::Bytes(127, 140, 141));
    g_parts.energyLeft = EnergyBar(cell, {-110, 116}, false);
    g_parts.energyRight = EnergyBar(cell, {110, 116}, true);

    BarParts p = Bar(cell, {0, -22}, {320, 30}, Color::white(), -0.5f);
    p.track->gameObject().SetActive(false);
    // The gauge is also a button, and the track made by Bar ignores the pointer until this is set.
    p.track->GetComponent<Image>()->raycastTarget = true;
    p.track->gameObject().AddComponent<Button>();
    Text* powerLabel = Label("Label", &p.track->transform(), {}, {320, 30}, "", 18, TextAnchor::MiddleCenter,
                             Color::Bytes(40, 24, 10));
    auto* power = p.track->gameObject().AddComponent<MyGage>();
    power->m_fill = p.fill;
    power->m_txt = powerLabel;
    power->m_bRight = false;
    // The two ends of the gauge's colour range, yellow and orange red.
    power->startColor = Color::Bytes(255, 210, 8);
    power->endColor = Color::Bytes(255, 70, 30);
    p.track->gameObject().SetActive(true);
    g_parts.power = power;

    // The order must match the script, which fills stat 0 with spin, 1 with power and 2 with time.
    const char* names[] = {"SPIN", "POWER", "TIME"};
    for (int i = 0; i < 3; ++i) {
        float y = -62 - 26.0f * i;
        Label("Stat", cell, {-150, y}, {100, 24}, names[i], 15, TextAnchor::MiddleRight,
              Color::Bytes(189, 195, 199));
        BarParts s = Bar(cell, {40, y}, {240, 14}, Color::Bytes(80, 170, 255), 0.5f);
        s.track->gameObject().SetActive(false);
        auto* stat = s.track->gameObject().AddComponent<CueStatGage>();
        stat->m_fill = s.fill;
        // The fill covers the track at x = 0, and -240, the track's width negated, puts it wholly
        // outside the mask. Change the width and this value together.
        stat->m_fOffsetPosX = -240;
        s.track->gameObject().SetActive(true);
        g_parts.stats[i] = stat;
    }
}

void BuildCounters(Transform* cell) {
    // Score digits.
    Sliced("ScoreBack", cell, {-130, 60}, {130, 120}, "image/ui/panel", 28);
    // The panel behind the digits is a separate sibling, so the mask on this box does not clip it.
    RectTransform* box = Dormant("Score", cell, {-130, 60}, {110, 100});
    box->gameObject().AddComponent<RectMask2D>();
    Label("Shown", &box->transform(), {0, 0}, {110, 100}, "0", 72, TextAnchor::MiddleCenter, kGold);
    // Waits exactly one box height above the shown digit, just outside the mask, so the two can
    // roll through the window as one strip.
    Label("Incoming", &box->transform(), {0, 100}, {110, 100}, "0", 72, TextAnchor::MiddleCenter, kGold);
    // No fields are wired: the two labels are simply children of its object, made before it.
    g_parts.score = box->gameObject().AddComponent<RollingNumber>();
    box->gameObject().SetActive(true);

    // Chip counter.
    RectTransform* chips = Dormant("Chips", cell, {90, 90}, {230, 52});
    Sliced("Back", &chips->transform(), {}, {230, 52}, "image/ui/panel", 20);
    Image* coin = Picture("Coin", &chips->transform(), {-88, 0}, {40, 40}, "image/ui/coin");
    coin->gameObject().AddComponent<ShakeIcon>();
    auto* mgr = chips->gameObject().AddComponent<ChipMgr>();
    mgr->m_txtCoin =
        Label("Text", &chips->transform(), {20, 0}, {170, 44}, "", 24, TextAnchor::MiddleRight, kGold);
    chips->gameObject().SetActive(true);
    g_parts.chips = mgr;

    // Coins in flight.
    RectTransform* pool = Dormant("Coins", cell, {}, {450, 300});
    // A fixed supply of twenty coins, hidden until they are needed for a flight.
    for (int i = 0; i < 20; ++i) {
        Image* c = Picture("Coin", &pool->transform(), {}, {46, 46}, "image/ui/coin");
        c->gameObject().SetActive(false);
    }
    // The counter stands at x = 90 and its coin 88 to the left, which gives 2; the y is the
    // counter's own. Moving the counter means moving this node too.
    RectTransform* target = Node("Target", cell, {2, 90}, {10, 10});  // the counter's coin
    auto* fly = pool->gameObject().AddComponent<CoinFlyMgr>();
    // The same node serves as centre and target here.
    fly->m_center = &target->gameObject();
    fly->m_target = &target->gameObject();
    pool->gameObject().SetActive(true);
    g_parts.coins = fly;
}

// Shows two level displays: the results bar, which gains experience while the script runs, and the
// top bar's gauge, which is set once.
void BuildLevelBars(Transform* cell) {
    RectTransform* row = Node("Results", cell, {0, 70}, {420, 90});
    g_parts.expLevel =
        Label("Level", &row->transform(), {-160, 20}, {100, 40}, "", 28, TextAnchor::MiddleLeft, kGold);
    // Anchored at 0.5, so the fill covers the track at x = 0. Unlike the gauges with
    // m_fOffsetPosX, this one gets no offset from here.
    BarParts b = Bar(&row->transform(), {40, 20}, {300, 30}, Color::Bytes(120, 200, 255), 0.5f);
    b.track->gameObject().SetActive(false);
    Text* txt = Label("Label", &b.track->transform(), {}, {300, 30}, "", 18);
    auto* exp = b.track->gameObject().AddComponent<ExpSlilder>();
    exp->m_fill = b.fill;
    exp->m_txt = txt;
    b.track->gameObject().SetActive(true);
    g_parts.exp = exp;

    RectTransform* top = Node("TopBar", cell, {0, -50}, {420, 110});
    Sliced("Back", &top->transform(), {}, {420, 100}, "image/ui/panel", 28);
    Picture("Portrait", &top->transform(), {-160, 0}, {76, 76}, "image/character/pic_1");
    // The component sits on this dormant holder and not on the track, so the bar inside needs no
    // switching off of its own.
    RectTransform* gageRoot = Dormant("Level", &top->transform(), {50, 0}, {280, 80});
    Text* lv =
        Label("Lv", &gageRoot->transform(), {-90, 22}, {100, 32}, "", 24, TextAnchor::MiddleLeft, kGold);
    Text* info = Label("Info", &gageRoot->transform(), {60, 22}, {160, 32}, "", 18, TextAnchor::MiddleRight);
    BarParts lb = Bar(&gageRoot->transform(), {0, -14}, {280, 22}, Color::Bytes(255, 190, 60), 0.5f);
    auto* level = gageRoot->gameObject().AddComponent<MyLevelGage>();
    level->m_fill = lb.fill;
    level->m_txt = lv;
    level->m_txtInfo = info;
    // The negated width of the bar above, which moves the fill just out of the track; keep the two
    // equal.
    level->m_fOffsetPosX = -280;
    gageRoot->gameObject().SetActive(true);
    g_parts.level = level;
}

}  // namespace

// Returns the gallery with its cells placed but nothing played yet. The order inside matters:
// state and texts first, then canvas, then cells, and last the script that uses them.
Gallery& Build(const std::string& language) {
    g_gallery = {};
    g_parts = {};
    // Clears what an earlier scene left behind. It comes before the texts are loaded and the mode
    // is set, so neither is undone.
    global::Reset();
    CueDataInfo::Reset();
    // A language other than "kr" falls back to English. The cue and skill names are set after
    // this, once the texts are there.
    screens::LoadTexts(language == "kr" ? "kr" : "en");
    CueDataInfo::SetName();
    global::SetSkillName();
    // The mode and the player are in place before any component wakes and may read them.
    global::gameMode.iMenu = MenuMode::Multi;
    global::gameMode.iType = GameType::FightMode;
    MyInfo::current = std::make_unique<MyInfo>();
    // The balance the chip counter starts from; the script later lowers it to make the counter
    // run.
    MyInfo::current->SetChip(1250000);

    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    camObject->AddComponent<Camera>()->backgroundColor = Color::Bytes(10, 18, 28);

    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    // Scales by height alone: at 900 pixels a unit is 900 / 1080 = 0.83 pixels. The outer cells
    // reach 930 units from the middle, within the 960 that a 16:9 picture shows; a narrower one
    // would cut them off.
    scaler->matchWidthOrHeight = 1;
    // Must be set before the calls below, as Cell hangs its frames on it.
    g_root = &canvasObject->transform();

    const bool kr = language == "kr";
    BuildBanner(&Cell(0, "MsgPopup", kr ? "배너 MsgPopup" : "banner MsgPopup")->transform());
    BuildTurnBanner(&Cell(1, "PopupInfo", kr ? "차례 배너 PopupInfo" : "turn banner PopupInfo")->transform());
    BuildNotices(&Cell(2, "GlobalNotice",
                       kr ? "알림 GlobalNotice · GameTextMsg" : "notices GlobalNotice · GameTextMsg")
                      ->transform());
    BuildRollNotice(&Cell(3, "PopRollMgr", kr ? "두루마리 PopRollMgr" : "scroll PopRollMgr")->transform());
    BuildConfirm(&Cell(4, "Notice_logout", kr ? "확인 Notice_logout" : "confirm Notice_logout")->transform());
    BuildPurchase(&Cell(5, "PopupMgr", kr ? "구매 PopupMgr" : "purchase PopupMgr")->transform());
    BuildKeypad(&Cell(6, "Popup_Code", kr ? "인증 코드 Popup_Code" : "code keypad Popup_Code")->transform());
    BuildEmailAndLogin(&Cell(7, "Popup_Email", "Popup_Email · Popup_Login")->transform());
    BuildLoginNoticeAndExit(&Cell(8, "Popup_Notice", "Popup_Notice · PopupExit")->transform());
    BuildFightGauges(&Cell(9, "Energy", "Energy · DamageInfo · MyGage · CueStatGage")->transform());
    BuildCounters(&Cell(10, "RollingNumber", "RollingNumber · ChipMgr · CoinFlyMgr")->transform());
    BuildLevelBars(&Cell(11, "ExpSlilder", "ExpSlilder · MyLevelGage")->transform());

    // A reference to the global, so the steps may keep using it after Build has returned.
    Parts& p = g_parts;
    g_next = 0;
    // Later start times are spread so that surfaces with short animations are still moving, or
    // just arrived, when the others have settled.
    g_steps = {
        {0.0f,
         [&p] {
             p.banner->ShowQuickMsg(T("STAGE_CLEAR"), "+30 EXP", 0, 5);
             p.notice->SetText(T("NETWORK_ERROR2"), 0);
             // A static call, so the dialog is reached without its pointer in g_parts.
             Notice_logout::Ask(T("LOGOUT_QUESTION"), Notice_logout::kLogout);
             // Written before the purchase popup opens for the same cue, so that there is a known
             // price to show. CueDataInfo::Reset in Build discards it for the next gallery.
             CueDataInfo::cues[4].iPrice = 12000;
             p.purchase->ShowPopup(PopupMgr::kBuyCue, 4, "");
             p.code->SetEmail("player@carom.kr");
             // Four digits for six boxes, so the picture shows filled and empty boxes side by
             // side.
             for (int d : {3, 1, 4, 1}) p.code->ClickNum(d);
             // The type is chosen first and the address typed after it, so the field's text is the
             // last thing written.
             p.email->SetType(Popup_Email::kExisting);
             p.email->m_input->SetText("player@carom.kr");
             p.loginNotice->ShowConfirm("player@carom.kr");
             p.energyLeft->InitGage(0, 100, 100);
             // Starts at 70 of 100 and is sent 20 down at once, towards 50, so the damage counter
             // has something to show; the left bar stays full for comparison.
             p.energyRight->InitGage(0, 100, 70);
             p.energyRight->SetAddValue(-20, 1);
             p.power->InitGage(0, 100, 100);
             // The stats share a range of 0 to 10 and belong to cue 4, the one offered in the
             // purchase popup.
             for (int i = 0; i < 3; ++i)
                 p.stats[i]->InitGage(0, 10,
                                      static_cast<float>(i == 0   ? CueDataInfo::cues[4].iSpin
                                                         : i == 1 ? CueDataInfo::cues[4].iPower
                                                                  : CueDataInfo::cues[4].iTime));
             p.score->SetScore(2, 0);
             // Shows the balance set in Build without a change to animate.
             p.chips->Refresh();
             p.level->InitGage(static_cast<float>(Grade::GetGrade(11)),
                               static_cast<float>(Grade::GetGrade(12)), 180, 12);
             // Written by hand because the callback below speaks up only when the bar reports a
             // level.
             p.expLevel->text = "Lv.11";
             // Set before the bar is initialised and before the step at 0.3 adds experience, so no
             // report is missed.
             p.exp->m_callbackResult = [&p](int level) { p.expLevel->text = "Lv." + std::to_string(level); };
             // Begins at 150 within the span between two grades; the next step adds 25 to it.
             p.exp->InitGage(static_cast<float>(Grade::GetGrade(10)), static_cast<float>(Grade::GetGrade(11)),
                             150, 11);
         }},
        {0.3f, [&p] { p.exp->SetAddValue(25, 1.2f); }},
        {0.5f, [&p] { p.roll->Show(T("BEFORE_COMPLTED")); }},
        {0.6f, [] { PopupInfo::evShowPopup(1); }},
        {1.15f,
         [&p] {
             // The start is given in the pool's own coordinates, below and right of its middle,
             // and converted, because the target is passed as a world position as well.
             Vector3 from = p.coins->transform().TransformPoint({70, -70, 0});
             p.coins->SetCoin2(
                 from, p.coins->m_target->transform().position(), [] {}, 10);
         }},
        {1.2f, [&p] { p.warning->Show(T("NOT_ENOUGH_CHIP")); }},
        {1.3f,
         [&p] {
             // SetCoin takes no amount, so the new balance has to be stored first. The counter
             // still shows 1250000 then and has a long way to run down to 48000.
             MyInfo::current->SetChip(48000);
             p.chips->SetCoin();
         }},
    };
    // Stays valid after the call, as it refers to the global, but the cell pointers in it last
    // only as long as the scene.
    return g_gallery;
}

// Runs the steps that are due, each once and in order, with now in seconds since Build. A long gap
// loses nothing: a first call at 0.55 runs the steps of 0, 0.3 and 0.5 in turn. The index moves on
// before a step is called, and once the list is used up further calls do nothing.
void Play(float now) {
    while (g_next < g_steps.size() && g_steps[g_next].first <= now) g_steps[g_next++].second();
}

}  // namespace surfaces
