// The title screen: cloth backdrop, logo, progress bar and status line under the Menu scene's canvas;
// the chooser, the log-in dialogs, the nickname panel and the account panel on a canvas of their own
// that stays above the main menu, since the settings open the chooser again from there.
#include "game/scenes/title_screen.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/localization/change_language.h"
#include "game/localization/notice_logout.h"
#include "game/localization/popup_code.h"
#include "game/localization/popup_email.h"
#include "game/localization/popup_login.h"
#include "game/localization/popup_notice.h"
#include "game/server/apple_login.h"
#include "game/server/delete_account.h"
#include "game/server/google_login.h"
#include "game/server/login_mgr.h"
#include "game/server/server_select.h"
#include "game/server/title.h"

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::InputField;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;

namespace {

// kInk is the default for text on dark panels; kDark is for text on the light input fields and
// digit boxes, where kInk would hardly show.
const Color kInk = Color::Bytes(236, 240, 241);
const Color kDark = Color::Bytes(30, 40, 52);
const Color kGold = Color::Bytes(255, 204, 51);

// A caption: fixed text, or a key of the language files shown in the current language (the labels
// are built before the localisation service wakes, and follow a language switch).
struct Caption {
    // Neither constructor is explicit, so callers can pass a plain "<" or std::to_string(k) where
    // a Caption is wanted and get fixed text.
    Caption(const char* t) : text(t) {}
    Caption(std::string t) : text(std::move(t)) {}
    // Leaves the text empty and fills the key. Label tells the two kinds apart by whether the key
    // is empty, so an empty key would be shown as a blank fixed caption.
    static Caption Key(const char* key) {
        Caption c("");
        c.key = key;
        return c;
    }
    std::string text;
    std::string key;
};

Caption K(const char* key) {
    return Caption::Key(key);
}

// Positions are offsets from the anchor, by default the parent's centre, with y pointing up; the
// builders below do their layout sums on that basis.
RectTransform* Node(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                    Vector2 anchor = {0.5f, 0.5f}) {
    return RectTransform::Create(name, parent, pos, size, anchor);
}

// The base of the visible pieces here. An unknown or empty sprite name leaves the image without a
// sprite, just its colour, which the shades and input fields use on purpose. It ignores clicks, so
// decoration does not take them from controls; callers that need clicks switch raycastTarget back
// on.
Image* Picture(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
               const std::string& sprite, Color c = Color::white(), Vector2 anchor = {0.5f, 0.5f}) {
    auto* img = Node(name, parent, pos, size, anchor)->gameObject().AddComponent<Image>();
    if (!sprite.empty() && Image::HasSprite(sprite)) img->sprite = sprite;
    img->color = c;
    img->raycastTarget = false;
    return img;
}

Image* Panel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& sprite,
             Color c = Color::white()) {
    Image* img = Picture(name, parent, pos, size, sprite, c);
    // Sliced with a border of 36, so the corners keep their shape however wide or high the panel
    // is.
    img->type = Image::Type::Sliced;
    img->border = {36, 36, 36, 36};
    // A panel swallows the clicks meant for what lies under it.
    img->raycastTarget = true;
    return img;
}

Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const Caption& s,
            int fontSize, TextAnchor align = TextAnchor::MiddleCenter, Color c = kInk,
            Vector2 anchor = {0.5f, 0.5f}) {
    auto* t = Node(name, parent, pos, size, anchor)->gameObject().AddComponent<Text>();
    // A key is put in as the text itself for the time being; ChangeLanguage holds both the key and
    // the text component it has to fill.
    t->text = s.key.empty() ? s.text : s.key;
    if (!s.key.empty()) {
        auto* lang = t->gameObject().AddComponent<ChangeLanguage>();
        lang->m_strKeyCode = s.key;
        lang->m_txt = t;
    }
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = c;
    // Captions let clicks through, so pressing the words on a button still reaches the button's
    // image underneath.
    t->raycastTarget = false;
    return t;
}

// The image is what takes the click, and the caption is a child as large as the whole button. No
// handler is attached: the caller subscribes to onClick or hands the button to a component.
Button* Btn(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const Caption& caption,
            const std::string& sprite = "image/ui/button", int fontSize = 26, Color captionColour = kInk) {
    Image* img = Picture(name, parent, pos, size, sprite);
    img->type = Image::Type::Sliced;
    img->border = {24, 24, 24, 24};
    img->raycastTarget = true;
    auto* b = img->gameObject().AddComponent<Button>();
    b->targetGraphic = img;
    Text* t = Label("Caption", &img->transform(), {}, size, caption, fontSize, TextAnchor::MiddleCenter,
                    captionColour);
    t->bold = true;
    return b;
}

// Typed text and hint are two separate children of a flat light box. Both get the same stretch and
// insets, so the hint sits where the typing will appear.
InputField* Field(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                  InputField::ContentType type, const Caption& hint) {
    Image* back = Picture(name, parent, pos, size, "", Color::Bytes(245, 247, 250));
    back->raycastTarget = true;
    auto* field = back->gameObject().AddComponent<InputField>();
    field->contentType = type;
    RectTransform* textRt = Node("Text", &back->transform(), {}, {});
    textRt->Stretch();
    // Insets of 14 at the left and right keep the text off the edge: a field 440 wide leaves 412
    // for it.
    textRt->SetOffsets({14, 0}, {-14, 0});
    field->textComponent = textRt->gameObject().AddComponent<Text>();
    field->textComponent->fontSize = 24;
    field->textComponent->alignment = TextAnchor::MiddleLeft;
    field->textComponent->color = kDark;
    Text* placeholder = Label("Placeholder", &back->transform(), {}, size, hint, 22, TextAnchor::MiddleLeft,
                              Color::Bytes(150, 158, 168));
    placeholder->rectTransform()->Stretch();
    placeholder->rectTransform()->SetOffsets({14, 0}, {-14, 0});
    field->placeholder = placeholder;
    return field;
}

// An object whose components are wired before they wake; the caller activates it.
RectTransform* Dormant(const std::string& name, Transform* parent) {
    RectTransform* rt = Node(name, parent, {}, {});
    rt->Stretch();
    // Switched off before the caller adds a component, so that component does not wake until its
    // fields are set and the caller activates the object.
    rt->gameObject().SetActive(false);
    return rt;
}

// A full-screen dimmer that blocks the screen behind a dialog.
void Shade(Transform* parent, float alpha) {
    // Call this before building the dialog's panel: later siblings are drawn over earlier ones, so
    // a shade added afterwards would cover the panel and take its clicks.
    Image* dim = Picture("Shade", parent, {}, {}, "", Color{0, 0, 0, alpha});
    dim->rectTransform()->Stretch();
    dim->raycastTarget = true;
}

// Backdrop, logo, balls, bar and status line.
Title* BuildBackdrop(Transform* canvas) {
    // Fills the canvas, so the offsets below count from the middle of the screen.
    RectTransform* root = Node("TitleScreen", canvas, {}, {});
    root->Stretch();
    Transform* r = &root->transform();
    Image* cloth = Picture("Cloth", r, {}, {}, "image/table/pool_land_1", Color::Bytes(150, 175, 210));
    cloth->rectTransform()->Stretch();
    // A darker rim frames the cloth like the table's cushions.
    Image* vignette = Picture("Rim", r, {}, {}, "image/fx/glow", Color{0.02f, 0.04f, 0.10f, 0.55f});
    vignette->rectTransform()->Stretch();
    // Centred at y 245 and 180 high, the band runs from 155 to 335; the chooser's panel is placed
    // to stay below its foot.
    Image* band =
        Picture("Band", r, {0, 245}, {1300, 180}, "image/ui/panel", Color{0.03f, 0.06f, 0.14f, 0.6f});
    band->type = Image::Type::Sliced;
    band->border = {36, 36, 36, 36};

    Label("Logo", r, {0, 268}, {1200, 110}, K("TITLE_LOGO"), 88, TextAnchor::MiddleCenter, kGold)->bold =
        true;
    Label("Sub", r, {0, 196}, {1200, 44}, K("TITLE_SUB"), 30, TextAnchor::MiddleCenter, kInk);
    // The game's three balls resting on the cloth.
    const Color balls[] = {Color::Bytes(250, 250, 245), Color::Bytes(215, 30, 35),
                           Color::Bytes(250, 200, 40)};
    const Vector2 spots[] = {{-560, -60}, {560, 40}, {620, -150}};
    for (int i = 0; i < 3; ++i) {
        const Vector2 at = spots[i];
        // Added before the ball so that it lies beneath it. It is slightly larger and shifted
        // right and down, while the highlight is shifted left and up, as if lit from the upper
        // left.
        Picture("Shadow", r, {at.x + 12, at.y - 16}, {130, 130}, "image/fx/particle", Color{0, 0, 0, 0.8f});
        // Soft discs stacked until the middle is solid; a highlight on top.
        for (int k = 0; k < 4; ++k) Picture("Ball", r, at, {118, 118}, "image/fx/particle", balls[i]);
        Picture("Shine", r, {at.x - 16, at.y + 18}, {44, 44}, "image/fx/particle", Color{1, 1, 1, 0.85f});
    }

    GameObject* holder = GameObject::Create("Title", r);
    // Title is added while its object is off and activated at the end of this function, so it
    // wakes with its slider and status label already set.
    holder->SetActive(false);
    auto* holderRt = holder->AddComponent<RectTransform>();
    // Anchored to the middle of the bottom edge, 120 above it, so the bar keeps its distance from
    // the foot of the screen at any aspect ratio.
    holderRt->anchorMin = holderRt->anchorMax = {0.5f, 0};
    holderRt->anchoredPosition = {0, 120};
    holderRt->sizeDelta = {900, 100};
    Transform* h = &holder->transform();
    Image* track = Picture("Bar", h, {0, -20}, {860, 26}, "image/ui/bar_bg");
    track->type = Image::Type::Sliced;
    track->border = {10, 10, 10, 10};
    RectTransform* fillArea = Node("Fill Area", &track->transform(), {}, {});
    fillArea->Stretch();
    // An inset of 4 all round leaves the track visible as a rim: the 860 by 26 bar has a filling
    // area of 852 by 18.
    fillArea->SetOffsets({4, 4}, {-4, -4});
    Image* fill = Picture("Fill", &fillArea->transform(), {}, {}, "image/ui/bar_fill", kGold);
    fill->type = Image::Type::Sliced;
    fill->border = {8, 8, 8, 8};
    fill->rectTransform()->Stretch();
    auto* slider = track->gameObject().AddComponent<engine::Slider>();
    slider->fillRect = fill->rectTransform();
    // Progress is given in percent, from 0 to 100. The slider is used as a display, so it is made
    // not interactive and the player cannot drag it.
    slider->minValue = 0;
    slider->maxValue = 100;
    slider->SetInteractable(false);
    auto* title = holder->AddComponent<Title>();
    title->m_slider = slider;
    title->m_txt = Label("Status", h, {0, 24}, {860, 44}, "", 26);
    holder->SetActive(true);
    // Empties the bar without sending a change event to listeners.
    slider->SetValueWithoutNotify(0);
    return title;
}

// Collects what the builders make, so that BuildTitleScreen can hand it to LoginMgr and hide the
// parts in one place. The pointers own nothing; the objects belong to the scene.
struct Dialogs {
    GameObject* chooser = nullptr;
    GameObject* guest = nullptr;
    GameObject* exit = nullptr;
    GameObject* select = nullptr;
    GameObject* name = nullptr;
    InputField* nameField = nullptr;
    Button* nameOk = nullptr;
    Popup_Login* login = nullptr;
    Popup_Email* email = nullptr;
    Popup_Code* code = nullptr;
    Popup_Notice* notice = nullptr;
    std::array<Button*, 4> methods{};
    Button* exitButton = nullptr;
    // Stays null unless an outbox folder was set when the e-mail dialog was built, so users of it
    // must check.
    Text* outbox = nullptr;
    Button* logout = nullptr;
};

// Built active and without a component of its own: its buttons are connected to LoginMgr in
// BuildTitleScreen, which also hides it.
void BuildChooser(Transform* root, Dialogs& d) {
    RectTransform* chooser = Node("LoginPanel", root, {}, {});
    chooser->Stretch();
    Shade(&chooser->transform(), 0.35f);
    // Below the logo's band (its foot is at y 155), not over it.
    Transform* c =
        &Panel("Panel", &chooser->transform(), {0, -80}, {820, 300}, "image/ui/popup")->transform();
    Label("Caption", c, {0, 100}, {760, 50}, K("LOGIN_CHOOSE"), 30, TextAnchor::MiddleCenter, kGold)->bold =
        true;
    // The order is a contract: a button's index here is the number passed to
    // LoginMgr::ClickMenuBtn, and LoginMgr::kGuest picks the guest button by it. Reordering means
    // changing the sprites and LoginMgr as well.
    const char* keys[] = {"LOGIN_APPLE", "LOGIN_GOOGLE", "LOGIN_EMAIL", "LOGIN_GUEST"};
    const char* sprites[] = {"image/ui/button_gray", "image/ui/button_blue", "image/ui/button",
                             "image/ui/button"};
    // Fills two rows of two: i = 0 goes to (-185, 15), 1 to (185, 15), 2 to (-185, -80) and 3 to
    // (185, -80).
    for (int i = 0; i < 4; ++i)
        d.methods[i] = Btn(keys[i], c, {i % 2 ? 185.0f : -185.0f, i < 2 ? 15.0f : -80.0f}, {350, 72},
                           Caption::Key(keys[i]), sprites[i], 26);
    d.chooser = &chooser->gameObject();
    d.guest = &d.methods[LoginMgr::kGuest]->gameObject();
}

void BuildAccountPanel(Transform* root, Dialogs& d) {
    // Beside the chooser when the settings open it: the region of online play and the account itself.
    RectTransform* select = Node("Select", root, {0, 250}, {1140, 120});
    // At y 250 and 120 high, it spans 190 to 310, clear of the chooser's panel, whose top edge is
    // at 70, so both can show together.
    Transform* s = &Panel("Panel", &select->transform(), {}, {1140, 120}, "image/ui/panel")->transform();
    Label("Region", s, {-440, 0}, {200, 50}, K("SERVER_TITLE"), 26, TextAnchor::MiddleLeft, kGold);
    GameObject* selector = GameObject::Create("ServerSelect", s);
    // Off until the three buttons and the label are assigned, so that ServerSelect wakes with them
    // in place.
    selector->SetActive(false);
    auto* selRt = selector->AddComponent<RectTransform>();
    selRt->anchoredPosition = {-150, 0};
    selRt->sizeDelta = {300, 60};
    auto* ss = selector->AddComponent<ServerSelect>();
    ss->m_btnLeft = Btn("Left", &selector->transform(), {-155, 0}, {56, 56}, "<", "image/ui/button_blue", 28);
    ss->m_btnRigth =
        Btn("Right", &selector->transform(), {155, 0}, {56, 56}, ">", "image/ui/button_blue", 28);
    ss->m_btnCenter =
        Btn("Center", &selector->transform(), {0, 0}, {240, 56}, "", "image/ui/button_gray", 20);
    // Fetches the caption that Btn created as a child. The argument true includes inactive
    // objects, which matters because the selector is still switched off here.
    ss->m_txtServer = ss->m_btnCenter->gameObject().GetComponentInChildren<Text>(true);
    selector->SetActive(true);
    // Gets its click handler later, in BuildTitleScreen, whereas the delete button is given to a
    // component of its own.
    d.logout = Btn("Logout", s, {175, 0}, {220, 60}, K("LOGOUT_BTN"), "image/ui/button_blue", 22);
    Button* del =
        Btn("DeleteAccount", s, {415, 0}, {240, 60}, K("DELETE_ACCOUNT_BTN"), "image/ui/button_gray", 22);
    del->gameObject().AddComponent<DeleteAccount>()->m_btn = del;
    d.select = &select->gameObject();
}

// Follows the pattern of the dialogs below: create dormant, build the contents, assign the
// component's fields, activate, and store the pointer in Dialogs.
void BuildLoginDialog(Transform* root, Dialogs& d) {
    RectTransform* l = Dormant("Popup_Login", root);
    Shade(&l->transform(), 0.35f);
    Transform* p = &Panel("Panel", &l->transform(), {0, -50}, {560, 260}, "image/ui/popup")->transform();
    Label("Caption", p, {0, 70}, {500, 50}, K("EMAIL_TITLE"), 30, TextAnchor::MiddleCenter, kGold)->bold =
        true;
    auto* login = l->gameObject().AddComponent<Popup_Login>();
    login->m_btnNew = Btn("New", p, {-125, -30}, {220, 70}, K("NEW_ACCOUNT"), "image/ui/button", 24);
    login->m_btnLogin = Btn("Login", p, {125, -30}, {220, 70}, K("SIGN_IN"), "image/ui/button_blue", 24);
    // Activated so that the component wakes fully wired; BuildTitleScreen hides the dialog again
    // once everything is built.
    l->gameObject().SetActive(true);
    d.login = login;
}

void BuildEmailDialog(Transform* root, Dialogs& d) {
    RectTransform* h = Dormant("Popup_Email", root);
    Shade(&h->transform(), 0.35f);
    Transform* p = &Panel("Panel", &h->transform(), {0, -50}, {680, 340}, "image/ui/popup")->transform();
    Label("Caption", p, {0, 125}, {600, 44}, K("EMAIL_TITLE"), 30, TextAnchor::MiddleCenter, kGold)->bold =
        true;
    auto* email = h->gameObject().AddComponent<Popup_Email>();
    email->m_txt = Label("Text", p, {0, 70}, {600, 60}, "", 22);
    // Field and button form one row: the field runs from -300 to 140 and the button from 150 to
    // 300, leaving a gap of 10.
    email->m_input =
        Field("Field", p, {-80, 0}, {440, 60}, InputField::ContentType::EmailAddress, K("EMAIL_HINT"));
    email->m_btn = Btn("Send", p, {225, 0}, {150, 60}, K("SEND"), "image/ui/button", 24);
    // With the local game server the mail is a file on this computer: say where to read it.
    if (!LoginMgr::s_outboxDir.empty()) {
        // The log-in flow writes the text, with the folder, each time the dialog opens.
        d.outbox = Label("Outbox", p, {0, -100}, {620, 90}, "", 18, TextAnchor::MiddleCenter,
                         Color::Bytes(190, 215, 255));
        // A folder path can be longer than the label's 620, so it wraps.
        d.outbox->horizontalOverflow = Text::Overflow::Wrap;
    }
    h->gameObject().SetActive(true);
    d.email = email;
}

void BuildKeypad(Transform* root, Dialogs& d) {
    RectTransform* h = Dormant("Popup_Code", root);
    Shade(&h->transform(), 0.35f);
    Transform* p = &Panel("Panel", &h->transform(), {0, -20}, {600, 500}, "image/ui/popup")->transform();
    auto* code = h->gameObject().AddComponent<Popup_Code>();
    Label("Caption", p, {0, 210}, {540, 44}, K("CODE_TITLE"), 30, TextAnchor::MiddleCenter, kGold)->bold =
        true;
    code->m_txt = Label("Info", p, {0, 160}, {560, 60}, "", 19);
    // Six boxes at a pitch of 70, centred on the panel: the first at x -175, the last at 175, each
    // 58 wide with 12 between neighbours.
    for (int i = 0; i < 6; ++i) {
        Image* box = Picture("Digit", p, {-175 + 70.0f * i, 90}, {58, 66}, "", Color::Bytes(236, 240, 244));
        code->m_txtDigits[i] =
            Label("Text", &box->transform(), {}, {58, 66}, "", 38, TextAnchor::MiddleCenter, kDark);
    }
    // A phone keypad: 1 2 3 / 4 5 6 / 7 8 9 / delete 0 send.
    for (int k = 0; k < 10; ++k) {
        // Slots count along the rows from the top left. Digits 1 to 9 take slots 0 to 8 and 0
        // takes slot 10, leaving 9 and 11 for delete and send. For k = 5 the slot is 4, so x = 0
        // and y = -56.
        const int slot = k == 0 ? 10 : k - 1;
        const float x = -130.0f + 130.0f * (slot % 3), y = 10.0f - 66.0f * (slot / 3);
        // The array index is the digit itself, not the slot on screen; delete and send have index
        // constants of their own.
        code->m_btnNum[k] = Btn("Key " + std::to_string(k), p, {x, y}, {120, 58}, std::to_string(k),
                                "image/ui/button_blue", 30);
    }
    // Bottom row, left column: y is 10 - 198 = -188, the same height as the 0 key; send mirrors it
    // on the right.
    code->m_btnNum[Popup_Code::kDelete] =
        Btn("Delete", p, {-130, 10.0f - 66 * 3}, {120, 58}, K("DELETE"), "image/ui/button_gray", 22);
    code->m_btnNum[Popup_Code::kSend] =
        Btn("Send", p, {130, 10.0f - 66 * 3}, {120, 58}, K("SEND"), "image/ui/button", 22);
    h->gameObject().SetActive(true);
    d.code = code;
}

// Has no component of its own, so it need not start dormant; the field goes to LoginMgr and the
// button calls its ClickName.
void BuildNamePanel(Transform* root, Dialogs& d) {
    RectTransform* h = Node("NamePanel", root, {}, {});
    h->Stretch();
    Shade(&h->transform(), 0.35f);
    Transform* p = &Panel("Panel", &h->transform(), {0, -40}, {620, 300}, "image/ui/popup")->transform();
    Label("Caption", p, {0, 90}, {560, 50}, K("NICKNAME_TITLE"), 30, TextAnchor::MiddleCenter, kGold)->bold =
        true;
    d.nameField =
        Field("Field", p, {0, 10}, {460, 64}, InputField::ContentType::Standard, K("NICKNAME_HINT"));
    // Stops the input at 16 characters.
    d.nameField->characterLimit = 16;
    d.nameOk = Btn("Ok", p, {0, -90}, {220, 64}, K("OK"), "image/ui/button", 26);
    d.name = &h->gameObject();
}

// Both notices keep their component on an outer object and the visible dialog on a child named
// Popup, so the dialog can be hidden while the component stays active. That is why
// BuildTitleScreen does not switch these outer objects off.
void BuildNotices(Transform* root, Dialogs& d) {
    RectTransform* n = Dormant("Popup_Notice", root);
    n->Stretch();
    RectTransform* popup = Node("Popup", &n->transform(), {}, {});
    popup->Stretch();
    Shade(&popup->transform(), 0.45f);
    Transform* p = &Panel("Panel", &popup->transform(), {}, {620, 280}, "image/ui/popup")->transform();
    auto* notice = n->gameObject().AddComponent<Popup_Notice>();
    notice->m_popup = &popup->gameObject();
    notice->m_txt = Label("Text", p, {0, 35}, {560, 150}, "", 26);
    notice->m_txt->horizontalOverflow = Text::Overflow::Wrap;
    notice->m_btn = Btn("Ok", p, {0, -85}, {200, 60}, K("OK"), "image/ui/button_blue", 24);
    n->gameObject().SetActive(true);
    d.notice = notice;

    // Not recorded in Dialogs, so LoginMgr receives no pointer to this one from BuildTitleScreen.
    RectTransform* c = Dormant("Notice_logout", root);
    c->Stretch();
    RectTransform* cp = Node("Popup", &c->transform(), {}, {});
    cp->Stretch();
    Shade(&cp->transform(), 0.45f);
    Transform* q = &Panel("Panel", &cp->transform(), {}, {620, 300}, "image/ui/popup")->transform();
    auto* confirm = c->gameObject().AddComponent<Notice_logout>();
    confirm->m_popup = &cp->gameObject();
    confirm->m_txt = Label("Text", q, {0, 40}, {560, 160}, "", 24);
    confirm->m_txt->horizontalOverflow = Text::Overflow::Wrap;
    // The order Yes, No, Ok matters to anyone indexing the list. Ok, from -100 to 100, lies across
    // Yes (-205 to -15) and No (15 to 205), so it is an alternative to the pair and not a third
    // choice beside it.
    confirm->m_btn = {Btn("Yes", q, {-110, -95}, {190, 60}, K("YES"), "image/ui/button", 24),
                      Btn("No", q, {110, -95}, {190, 60}, K("NO"), "image/ui/button_gray", 24),
                      Btn("Ok", q, {0, -95}, {200, 60}, K("OK"), "image/ui/button_blue", 24)};
    c->gameObject().SetActive(true);
}

}  // namespace

// Builds the backdrop on the given canvas and the log-in layer on a second one, then wires
// LoginMgr to the finished pieces and returns it. The manager belongs to the scene, so the caller
// must not delete it or keep the pointer after the scene is gone. The canvas must already be in a
// scene, because the layer is created there.
LoginMgr* BuildTitleScreen(engine::Transform* canvas) {
    BuildBackdrop(canvas);

    // The log-in layer: a canvas of its own, drawn above the Menu scene's.
    // In the Menu scene itself, so it goes with the scene.
    GameObject* layer = canvas->gameObject().scene()->CreateObject("LoginCanvas");
    layer->AddComponent<RectTransform>();
    auto* layerCanvas = layer->AddComponent<engine::Canvas>();
    layerCanvas->sortingOrder = 50;
    auto* scaler = layer->AddComponent<engine::CanvasScaler>();
    // Copies the menu's scaling so that a unit has the same size on both canvases; the chooser's
    // position below the logo's band depends on it.
    if (auto* menuScaler = canvas->gameObject().GetComponent<engine::CanvasScaler>()) {
        scaler->referenceResolution = menuScaler->referenceResolution;
        scaler->matchWidthOrHeight = menuScaler->matchWidthOrHeight;
        scaler->screenMatchMode = menuScaler->screenMatchMode;
    } else {
        // Without a scaler to copy, a 1600 by 720 layout is used, scaled by screen height alone.
        scaler->referenceResolution = {1600, 720};
        scaler->matchWidthOrHeight = 1;
    }
    Transform* root = &layer->transform();

    Dialogs d;
    // The order of these calls is the drawing order: the dialogs come after the chooser and so
    // cover it, and the notices, built last, also dim the Close button.
    BuildChooser(root, d);
    BuildAccountPanel(root, d);
    BuildLoginDialog(root, d);
    BuildEmailDialog(root, d);
    BuildKeypad(root, d);
    BuildNamePanel(root, d);
    d.exitButton = Btn("Close", root, {-90, -60}, {140, 60}, K("CLOSE"), "image/ui/button_gray", 22);
    auto* exitRt = d.exitButton->gameObject().GetComponent<Image>()->rectTransform();
    // Moves the anchor to the top right corner, so the offset (-90, -60) now counts from there:
    // the button ends 20 from the right edge and 30 from the top.
    exitRt->anchorMin = exitRt->anchorMax = {1, 1};
    d.exit = &d.exitButton->gameObject();
    BuildNotices(root, d);

    // Both sign-in components exist before LoginMgr is activated, and their object stays active
    // whichever dialog is showing.
    GameObject* services = GameObject::Create("SignIn", root);
    services->AddComponent<GoogleLogin>();
    services->AddComponent<AppleLogin>();

    GameObject* host = GameObject::Create("LoginMgr", root);
    // Kept off while its fields are filled in, so that LoginMgr does not wake with null panels.
    host->SetActive(false);
    auto* mgr = host->AddComponent<LoginMgr>();
    mgr->m_LoginPanel = d.chooser;
    mgr->m_pLogin = d.login;
    mgr->m_pEmail = d.email;
    mgr->m_pCode = d.code;
    mgr->m_pPopup = d.notice;
    mgr->m_btnExit = d.exit;
    mgr->m_NamePanel = d.name;
    mgr->m_inputName = d.nameField;
    mgr->m_Select = d.select;
    mgr->m_btnGuest = d.guest;
    mgr->m_txtOutbox = d.outbox;
    // Captures i by value, so each button keeps its own number. The raw mgr pointer is good for as
    // long as the buttons are, since both hang under the same root.
    for (int i = 0; i < 4; ++i) d.methods[i]->onClick.Subscribe([mgr, i] { mgr->ClickMenuBtn(i); });
    d.exitButton->onClick.Subscribe([mgr] { mgr->ClickExit(0); });
    d.nameOk->onClick.Subscribe([mgr] { mgr->ClickName(); });
    d.logout->onClick.Subscribe([mgr] { mgr->ClickLogoutGuestPopup(); });
    // Hidden before the first frame; the start-up sequence decides what shows.
    for (GameObject* go : {d.chooser, d.select, d.name, d.exit}) go->SetActive(false);
    // The three dialogs were activated by their builders so that their components could wake; they
    // are hidden here, after that has happened.
    d.login->gameObject().SetActive(false);
    d.email->gameObject().SetActive(false);
    d.code->gameObject().SetActive(false);
    // Comes last on purpose: LoginMgr wakes with its references set, and a panel it opens while
    // waking is not hidden again by the lines above.
    host->SetActive(true);
    return mgr;
}
