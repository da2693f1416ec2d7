/*
 * Builds the profile page: the player's card, a picture chooser clipped to the card's area, two
 * statistics blocks, a name editor and the replay list. One MyProfileMgr on the profile's root is
 * given references to the parts it works with, and the picture and name buttons call back into it.
 * The helpers at the top each return the piece that the manager keeps. The root is switched on
 * after the manager's fields are filled, while the name editor is not switched on here.
 */
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "game/scenes/menu_ui.h"
#include "game/scenes/replay_page.h"
#include "game/scenes/side_pages.h"
#include "game/screens/my_level_gage.h"
#include "game/screens/my_profile_mgr.h"
#include "game/screens/share_link.h"

using namespace engine;
using namespace menuui;

namespace sidepages {

namespace {

constexpr int kPictures = 8;
const Color kCard = Color::Bytes(30, 36, 54);

MyLevelGage* LevelBar(Transform* parent, Vector2 pos) {
    RectTransform* root = Dormant("Level", parent, pos, {560, 70});
    Text* lv = Label("Lv", &root->transform(), {-200, 0}, {150, 60}, "", 40, TextAnchor::MiddleLeft, kGold);
    Image* track = Sliced("Track", &root->transform(), {70, 0}, {400, 40}, "image/ui/bar_bg", 12);
    track->gameObject().AddComponent<RectMask2D>();
    Image* fill = Sliced("Fill", &track->transform(), {}, {400, 40}, "image/ui/bar_fill", 12, kGold);
    Text* info = Label("Info", &track->transform(), {}, {400, 40}, "", 26);
    auto* gage = root->gameObject().AddComponent<MyLevelGage>();
    gage->m_fill = fill->rectTransform();
    gage->m_txt = lv;
    gage->m_txtInfo = info;
    // Equals the fill's width with the sign reversed. The fill is centred in a track of the same
    // 400, so a shift of -400 puts it wholly to the left of the mask, which shows an empty bar.
    // Change the three numbers together.
    gage->m_fOffsetPosX = -400;
    root->gameObject().SetActive(true);
    return gage;
}

// A statistics block: a heading and label/value lines; the values in child order.
GameObject* Stats(Transform* parent, const std::string& name, float x, const char* heading,
                  const std::vector<const char*>& keys, std::vector<Text*>& values) {
    RectTransform* root = Node(name, parent, {x, -70}, {600, 640});
    Transform* t = &root->transform();
    Sliced("Back", t, {}, {600, 640}, "image/ui/panel", 30, kCard);
    Caption("Heading", t, {0, 270}, {560, 70}, heading, 46, TextAnchor::MiddleCenter, kGold);
    // Eight rows fit: the first is at y 195 and the eighth at 195 - 7 * 66 = -267, inside a block
    // that ends at -320. A ninth would be centred at -333, below the edge.
    const float pitch = 66;
    for (size_t k = 0; k < keys.size(); ++k) {
        const float y = 195 - pitch * static_cast<float>(k);
        if (k % 2 == 0)
            Sliced("Stripe", t, {0, y}, {560, pitch - 6}, "image/ui/panel", 14, Color{1, 1, 1, 0.05f});
        Caption("Label", t, {-120, y}, {300, 60}, keys[k], 32, TextAnchor::MiddleLeft, kDim);
        // Appended in key order, so an index means a row of that block only: STAT_POINTS is
        // values[7] for three-ball and values[6] for four-ball. The vector must come in empty for
        // this to hold.
        values.push_back(Label("Value", t, {150, y}, {240, 60}, "", 36, TextAnchor::MiddleRight));
    }
    return &root->gameObject();
}

PopupName* NameEditor(Transform* page) {
    RectTransform* root = Dormant("PopupName", page, {}, {2400, 1080});
    Image* shade = Picture("Shade", &root->transform(), {}, {4000, 2000}, "", Color{0, 0, 0, 0.55f});
    // Takes the taps outside the panel, so the page behind doesn't react while the editor is open.
    shade->raycastTarget = true;
    // The panel's back, title, field and buttons hang under this node, and m_bg refers to it, so
    // they move together while the shade stays put.
    RectTransform* bg = Node("Panel", &root->transform(), {0, -311}, {1100, 480});
    Transform* t = &bg->transform();
    Panel("Back", t, {}, {1100, 480}, "image/ui/popup");
    Caption("Title", t, {0, 160}, {1000, 70}, "PROFILE_NAME", 48, TextAnchor::MiddleCenter, kGold);
    Image* back = Picture("Field", t, {0, 30}, {900, 100}, "", Color::Bytes(245, 247, 250));
    back->raycastTarget = true;
    auto* field = back->gameObject().AddComponent<InputField>();
    field->characterLimit = 12;
    RectTransform* textRt = Node("Text", &back->transform(), {}, {});
    textRt->Stretch();
    textRt->SetOffsets({20, 0}, {-20, 0});
    field->textComponent = textRt->gameObject().AddComponent<Text>();
    field->textComponent->fontSize = 44;
    field->textComponent->alignment = TextAnchor::MiddleLeft;
    field->textComponent->color = Color::Bytes(30, 40, 52);
    auto* popup = root->gameObject().AddComponent<PopupName>();
    popup->m_inputName = field;
    popup->m_bg = &bg->gameObject();
    popup->m_btn = {Btn("Change", t, {-210, -140}, {360, 110}, "PROFILE_CHANGE", "image/ui/button_blue", 44),
                    Btn("Close", t, {210, -140}, {360, 110}, "CLOSE", "image/ui/button_gray", 44)};
    return popup;
}

}  // namespace

void BuildProfile(Transform* page) {
    Frame(page, "PROFILE");
    RectTransform* root = Dormant("Profile", page, {}, {2400, 1080});
    Transform* t = &root->transform();
    auto* mgr = root->gameObject().AddComponent<MyProfileMgr>();

    // The player's card: picture, flag, name, level.
    RectTransform* card = Node("Card", t, {-640, -70}, {940, 640});
    Transform* c = &card->transform();
    Sliced("Back", c, {}, {940, 640}, "image/ui/panel", 30, kCard);
    Picture("Frame", c, {-230, 100}, {330, 330}, "image/ui/knob", kGold);
    mgr->m_img = Picture("Picture", c, {-230, 100}, {300, 300}, "image/character/pic_1");
    Button* pic =
        Btn("EditPicture", c, {-230, -125}, {340, 96}, "PROFILE_PICTURE", "image/ui/button_blue", 34);
    pic->onClick.Subscribe([mgr] { mgr->ClickEditCharacter(); });
    mgr->m_imgFlag = Picture("Flag", c, {260, 230}, {96, 64}, "image/flags/us");
    mgr->m_txtName = Label("Name", c, {260, 150}, {500, 70}, "", 52, TextAnchor::MiddleCenter);
    Button* name = Btn("EditName", c, {260, 55}, {340, 90}, "PROFILE_NAME", "image/ui/button_gray", 32);
    name->onClick.Subscribe([mgr] { mgr->ClickEditName(); });
    Button* share = Btn("Share", c, {260, -45}, {340, 90}, "SHARE", "image/ui/button_gray", 32);
    auto* link = share->gameObject().AddComponent<ShareLink>();
    link->m_btn = share;
    link->m_txt = share->transform().Find("Caption")->gameObject().GetComponent<Text>();
    Button* replays = Btn("Replays", c, {260, -145}, {340, 90}, "REPLAYS", "image/ui/button_gray", 32);
    mgr->m_gage = LevelBar(c, {0, -250});

    // The picture chooser slides over the card from the left.
    Image* clip = Picture("Clip", c, {}, {940, 640}, "", Color{0, 0, 0, 0.001f});
    clip->gameObject().AddComponent<RectMask2D>();
    // The chooser starts out of sight: 940 wide and centred at -1028, it ends at -558, while the
    // clip begins at -470.
    RectTransform* chooser = Node("Chooser", &clip->transform(), {-1028, 0}, {940, 640});
    Transform* ch = &chooser->transform();
    Image* chooserBack = Sliced("Back", ch, {}, {940, 640}, "image/ui/panel", 30, Color::Bytes(24, 30, 46));
    // Stops taps on the open chooser from reaching the card's buttons under it.
    chooserBack->raycastTarget = true;
    Caption("Heading", ch, {0, 260}, {800, 70}, "PROFILE_PICTURE", 44, TextAnchor::MiddleCenter, kGold);
    for (int i = 1; i <= kPictures; ++i) {
        // Four to a row, counted from 1: picture 6 gives column 1 and row 1, so it sits at x -110,
        // y -150.
        const int col = (i - 1) % 4, row = (i - 1) / 4;
        const Vector2 pos{-330.0f + 220.0f * static_cast<float>(col),
                          90.0f - 240.0f * static_cast<float>(row)};
        RectTransform* holder = Dormant("Pic" + std::to_string(i), ch, pos, {200, 200});
        // The choice's own image is its frame: white around the picture in use, black around the others.
        Image* frame = Sliced("Frame", &holder->transform(), {}, {208, 208}, "image/ui/panel", 20);
        // The button is 24 smaller than the frame, which leaves a border of 12 on each side to
        // show the choice.
        Button* b = Btn("Button", &holder->transform(), {}, {184, 184}, "",
                        "image/character/pic_" + std::to_string(i));
        auto* choice = holder->gameObject().AddComponent<SelectPicture>();
        choice->m_iIndex = i;
        choice->m_btn = b;
        choice->m_img = frame;
        holder->gameObject().SetActive(true);
    }
    mgr->m_popup = &chooser->gameObject();
    // The bar starts 560 below the clip's centre, -260 for the node and -300 for the bar, which is
    // outside the 320 the mask shows. It comes into view once the node is moved up far enough.
    RectTransform* line = Node("Line", &clip->transform(), {0, -260}, {940, 8});
    Picture("Bar", &line->transform(), {0, -300}, {900, 6}, "", kGold);
    mgr->m_line = &line->gameObject();

    mgr->m_3ball = Stats(t, "ThreeBall", 210, "THREE_BALL",
                         {"STAT_RANK", "STAT_MATCHES", "STAT_WINS", "STAT_RATE", "STAT_AVERAGE",
                          "STAT_HIGHRUN", "STAT_BANKSHOT", "STAT_POINTS"},
                         mgr->m_txt3Ball);
    mgr->m_4ball = Stats(t, "FourBall", 840, "FOUR_BALL",
                         {"STAT_RANK", "STAT_MATCHES", "STAT_WINS", "STAT_RATE", "STAT_AVERAGE",
                          "STAT_HIGHRUN", "STAT_POINTS"},
                         mgr->m_txt4Ball);
    // Made after the card and the statistics so that its shade lies over them.
    mgr->m_popupName = NameEditor(t);
    root->gameObject().SetActive(true);

    // The player's replays open over the profile and close back to it.
    GameObject* list = BuildReplays(page);
    // The list is built on the page, not on the profile's root, so showing it leaves the profile
    // switched on behind it.
    replays->onClick.Subscribe([list] { list->SetActive(true); });
}

}  // namespace sidepages
