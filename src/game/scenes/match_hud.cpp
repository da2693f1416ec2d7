/*
 * Builds the match's on-screen display object by object and wires it to the match controller. One
 * canvas takes the seat panels, menu, banners and results, and the match screen's layout component
 * is handed the rectangles it has to place. The builders switch a holder off, add its component,
 * fill the fields and then switch it on, so the component wakes with its references in place.
 * Later children draw over earlier ones, so the order of the build calls is also the stacking
 * order. BuildMatchHud needs the match screen built first, because it finds that screen's objects
 * by name.
 */
#include "game/scenes/match_hud.h"

#include <string>

#include "engine/render/text_mesh.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/localization/msg_popup.h"
#include "game/localization/popup_info.h"
#include "game/localization/resolution_caanvas.h"
#include "game/match/game_manager.h"
#include "game/match/game_right_menu.h"
#include "game/match/player_info.h"
#include "game/match/table_captions.h"
#include "game/match/time_limit.h"
#include "game/physics/cue_controller.h"
#include "game/replay/save_replay_button.h"
#include "game/scenes/match_parts.h"
#include "game/scenes/match_screen.h"
#include "game/scenes/mission_hud.h"
#include "game/scenes/online_panels.h"
#include "game/scenes/scene_widgets.h"
#include "game/scenes/skill_scene.h"
#include "game/screens/game_over.h"
#include "game/screens/result_info.h"
#include "game/screens/result_item.h"
#include "game/screens/share_link.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;

namespace {

using scene_ui::Box;
using scene_ui::Label;

// Serves both as an anchor and as a pivot; with both, an offset runs from the middle of the parent
// to the middle of the element.
const Vector2 kCentre{0.5f, 0.5f};
// Opaque, in the shade the panels had over the room: the stick reaching past the table passes under them
// and must not show through.
const Color kPanel{0.055f, 0.067f, 0.082f, 1};
const Color kGold{1, 0.82f, 0.35f, 1};

// Takes the anchor and pivot before the position and size, while RectTransform::Create wants them
// last. All four are Vector2, so swapped arguments still compile and only show up as a misplaced
// element.
RectTransform* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pivot, Vector2 pos,
                    Vector2 size) {
    return RectTransform::Create(name, parent, pos, size, anchor, pivot);
}

// The picture is both the visible face and the surface that takes the pointer, hence raycastTarget
// and targetGraphic on the same image. The position is that of the button's centre, measured from
// the anchor.
engine::Button* Button(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       const std::string& caption, int fontSize, Color c) {
    Image* img = Box(name, parent, anchor, kCentre, pos, size, c, "image/ui/button_blue");
    img->raycastTarget = true;
    auto* b = img->gameObject().AddComponent<engine::Button>();
    b->targetGraphic = img;
    // BuildResults looks this child up by the name "Caption" and uses the result at once, so the
    // name has to change in both places together.
    Label("Caption", &img->transform(), kCentre, {}, size, caption, fontSize);
    return b;
}

// A seat's panel: name, level, points this match and this turn, the target, and the shot clock's 30
// segments along its foot. Seat 0 on the left, seat 1 on the right.
PlayerInfo* BuildPanel(Transform* canvas, int seat) {
    // The two panels mirror each other about the top corners: anchor and pivot share the same
    // corner, so the offset is the gap to the screen edge. Seat 1 keeps 300 units from the right
    // edge instead of 40, which leaves that corner to the right-hand menu.
    const bool left = seat == 0;
    const Vector2 anchor{left ? 0.0f : 1.0f, 1};
    const Vector2 size{640, 190};
    GameObject* holder = GameObject::Create("PlayerInfo" + std::to_string(seat), canvas);
    // Keeps PlayerInfo and the clock asleep until the last line of the build. Without this they
    // would wake with null fields and without their segments.
    holder->SetActive(false);
    auto* rt = holder->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {left ? 0.0f : 1.0f, 1};
    rt->anchoredPosition = {left ? 40.0f : -300.0f, -30};
    rt->sizeDelta = size;
    Transform* p = &holder->transform();
    auto* panel = holder->AddComponent<PlayerInfo>();
    panel->m_iIndex = seat;

    Image* back = Box("Back", p, kCentre, kCentre, {}, size, kPanel, "image/ui/panel");
    // The contents are a child of the holder. The waiting text and the cover hang on the holder
    // itself, so hiding the contents leaves those two and the PlayerInfo component alone.
    panel->m_Contents = &back->gameObject();
    Transform* c = &back->transform();
    const Color seatColour = left ? Color(0.95f, 0.95f, 0.95f, 1) : Color(1, 0.86f, 0.2f, 1);
    Box("Ball", c, {0, 1}, kCentre, {50, -50}, {56, 56}, seatColour, "image/ui/circle");
    panel->m_txtName = Label("Name", c, {0, 1}, {230, -40}, {260, 50}, "", 40, TextAnchor::MiddleLeft);
    panel->m_colorOrigin = Color::white();
    panel->m_colorSelect = kGold;
    panel->m_txtLevel = Label("Level", c, {0, 1}, {200, -92}, {120, 40}, "", 28, TextAnchor::MiddleLeft,
                              Color(0.7f, 0.85f, 1, 1));
    Label("LvTag", c, {0, 1}, {110, -92}, {60, 40}, global::GetValue("LEVEL_TAG"), 28,
          TextAnchor::MiddleRight, Color(0.7f, 0.85f, 1, 1));
    panel->m_txtScore =
        Label("Score", c, {1, 1}, {-150, -62}, {200, 100}, "0", 88, TextAnchor::MiddleRight, kGold);
    // Stretched over the whole panel by its anchors with no extra size, so its children are placed
    // as if they sat on the panel directly. Switching this one object off hides the slash and the
    // target together.
    GameObject* limit = GameObject::Create("Limit", c);
    auto* limitRt = limit->AddComponent<RectTransform>();
    limitRt->anchorMin = {0, 0};
    limitRt->anchorMax = {1, 1};
    limitRt->sizeDelta = {0, 0};
    panel->m_limitObj = limit;
    panel->m_txtLimitScore = Label("LimitScore", &limit->transform(), {1, 1}, {-60, -138}, {80, 44}, "0", 34,
                                   TextAnchor::MiddleLeft);
    Label("Slash", &limit->transform(), {1, 1}, {-122, -128}, {30, 44}, "/", 34);
    panel->m_txtHitScore = Label("HitScore", c, {0, 1}, {380, -92}, {120, 40}, "0", 30,
                                 TextAnchor::MiddleLeft, Color(0.6f, 1, 0.6f, 1));
    Label("HitTag", c, {0, 1}, {290, -92}, {40, 40}, "+", 30, TextAnchor::MiddleRight,
          Color(0.6f, 1, 0.6f, 1));
    // Starts hidden and spans the full panel; it is shown in place of the contents, not as part of
    // them.
    panel->m_txtWait = Label("Wait", p, kCentre, {}, size, global::GetValue("SINGLE_PLAY"), 48);
    panel->m_txtWait->gameObject().SetActive(false);

    GameObject* clockGo = GameObject::Create("TimeLimit", c);
    auto* clockRt = clockGo->AddComponent<RectTransform>();
    clockRt->anchorMin = clockRt->anchorMax = {0.5f, 0};
    // Low along the foot, clear of the target below the points.
    clockRt->anchoredPosition = {0, 14};
    clockRt->sizeDelta = {600, 22};
    // Segments stand 20 units apart and are 16 wide, leaving gaps of 4. With 30 of them the
    // centres run from 10 to 590, which fills the 600 wide strip; another count needs another
    // pitch or width.
    for (int i = 0; i < TimeLimit::kSegments; ++i) {
        // Green for plenty, orange, then red for the last seconds.
        const float k = static_cast<float>(i) / (TimeLimit::kSegments - 1);
        // Closeness to the red end, from 0 to 1; that end is the outer edge of the screen for both
        // seats. For seat 0 with 30 segments, segments 0 to 5 come out red, 6 to 13 orange
        // (segment 13 gives 1 - 13/29 = 0.552, just above 0.55) and 14 to 29 green. Seat 1 has the
        // same colours reversed.
        const float red = left ? 1 - k : k;
        const Color col = red > 0.8f    ? Color(1, 0.25f, 0.2f, 1)
                          : red > 0.55f ? Color(1, 0.6f, 0.1f, 1)
                                        : Color(0.3f, 0.9f, 0.4f, 1);
        Image* seg =
            Box("Seg", &clockGo->transform(), {0, 0.5f}, kCentre, {10.0f + 20.0f * i, 0}, {16, 20}, col);
        (void)seg;
    }
    // The panel is still dormant: the clock wakes with it and saves the segments' colours then.
    auto* clock = clockGo->AddComponent<TimeLimit>();
    // Children come in the order they were made, so m_img runs from left to right for both seats.
    // The bound keeps the fixed array from being overrun if something else is ever hung under the
    // clock.
    int i = 0;
    for (Transform* t : clockGo->transform().children())
        if (i < TimeLimit::kSegments)
            clock->m_img[static_cast<size_t>(i++)] = t->gameObject().GetComponent<Image>();
    // The colours are mirrored for seat 1 but the array order is not, so the clock has to be told
    // which side it is on.
    clock->m_bRight = !left;
    panel->m_TimeLimit = clock;
    // Made last so that it lies over the whole panel; it starts fully transparent.
    panel->m_imgCoverSelect = Box("Cover", p, kCentre, kCentre, {}, size, Color(0, 0, 0, 0));
    holder->SetActive(true);
    return panel;
}

// Two separate banners are built here, the sliding one with a title and a line below it, and the
// short ribbon for the turn. Each component sits on a holder that stays active and is given a
// child to show and hide, so hiding the picture does not put the component itself to sleep.
void BuildBanners(Transform* canvas) {
    GameObject* h = GameObject::Create("MsgPopup", canvas);
    h->SetActive(false);
    auto* hr = h->AddComponent<RectTransform>();
    hr->anchorMin = hr->anchorMax = kCentre;
    hr->anchoredPosition = {0, 120};
    hr->sizeDelta = {1100, 300};
    RectTransform* panel = Node("Banner", &h->transform(), kCentre, kCentre, {}, {1100, 300});
    // The strip starts 700 units above the middle and its title 2600 to the left of the strip,
    // both outside the 1100 by 300 holder, so nothing stands in the banner's place before the
    // first message.
    Image* line = Box("Line", &panel->transform(), kCentre, kCentre, {0, 700}, {1100, 150},
                      Color(1, 1, 1, 0.95f), "image/ui/button_blue");
    Text* title = Label("Title", &line->transform(), kCentre, {-2600, 22}, {1000, 80}, "", 64,
                        TextAnchor::MiddleCenter, kGold);
    Text* sub = Label("Sub", &line->transform(), kCentre, {0, -150}, {1000, 44}, "", 36);
    auto* msg = h->AddComponent<MsgPopup>();
    msg->m_line = &line->gameObject();
    msg->m_txtTitle = title;
    msg->m_txtSub = sub;
    msg->m_popup = &panel->gameObject();
    h->SetActive(true);

    GameObject* ih = GameObject::Create("PopupInfo", canvas);
    ih->SetActive(false);
    auto* ir = ih->AddComponent<RectTransform>();
    ir->anchorMin = ir->anchorMax = kCentre;
    ir->anchoredPosition = {0, -60};
    ir->sizeDelta = {700, 130};
    Image* ribbon = Box("Ribbon", &ih->transform(), kCentre, kCentre, {}, {700, 130}, Color(1, 1, 1, 0.92f),
                        "image/ui/panel");
    auto* info = ih->AddComponent<PopupInfo>();
    info->m_txt = Label("Text", &ribbon->transform(), kCentre, {0, 2}, {680, 100}, "", 60);
    info->m_banner = &ribbon->gameObject();
    ih->SetActive(true);
}

// These captions are TextMesh objects in the scene and not texts on the canvas, because they are
// shown at a position on the table, passed in as a Vector3. Both caption components share one
// holder, and so wake together.
void BuildCaptions(engine::Scene& scene) {
    GameObject* holder = scene.CreateObject("Captions");
    holder->SetActive(false);
    auto* cushion = holder->AddComponent<TextCusion>();
    auto* words = holder->AddComponent<TextGameMsg>();
    auto label = [&](int size) {
        GameObject* go = scene.CreateObject("Caption", &holder->transform());
        auto* t = go->AddComponent<engine::TextMesh>();
        t->fontSize = size;
        t->characterSize = 0.12f;
        t->sortingOrder = 40;
        return t;
    };
    // The pools are filled before the holder wakes: eight texts of size 60 for the cushion
    // captions and four of size 90 for the words.
    for (int i = 0; i < 8; ++i) cushion->m_pool.push_back(label(60));
    for (int i = 0; i < 4; ++i) words->m_pool.push_back(label(90));
    holder->SetActive(true);
}

// Builds the board with a card on either side, the table of figures between them and the buttons
// along the foot. The returned pointer belongs to the scene; the caller only passes it on.
GameOver* BuildResults(Transform* canvas) {
    GameObject* h = GameObject::Create("GameOver", canvas);
    h->SetActive(false);
    auto* hr = h->AddComponent<RectTransform>();
    hr->anchorMin = {0, 0};
    hr->anchorMax = {1, 1};
    auto* screen = h->AddComponent<GameOver>();
    // A fixed size far beyond the 1500 by 900 board, so the room is dimmed around it too. This
    // shade, not the holder, is what m_screen switches, and the board goes with it as its child.
    Image* shade = Box("Screen", &h->transform(), kCentre, kCentre, {}, {4000, 2000}, Color(0, 0, 0, 0.6f));
    screen->m_screen = &shade->gameObject();
    Image* board = Box("Board", &shade->transform(), kCentre, kCentre, {0, 10}, {1500, 900},
                       Color(0.06f, 0.09f, 0.13f, 0.96f), "image/ui/panel");
    Transform* b = &board->transform();
    for (int seat = 0; seat < 2; ++seat) {
        // A card is 400 wide, so the right one spans 320 to 720. The rows between the cards reach
        // 280 and the board ends at 750, which leaves gaps of 40 and 30.
        const float x = seat == 0 ? -520.0f : 520.0f;
        Image* card = Box("Card", b, kCentre, kCentre, {x, 120}, {400, 560}, Color(0.12f, 0.18f, 0.26f, 1),
                          "image/ui/panel");
        auto* info = card->gameObject().AddComponent<ResultInfo>();
        Transform* c = &card->transform();
        // Made before the face so that it lies behind it: 380 across against 240, it shows as a
        // rim of 70 around the circle.
        info->m_shine = &Box("Shine", c, kCentre, kCentre, {0, 40}, {380, 380}, Color(1, 0.85f, 0.3f, 0.35f),
                             "image/fx/shine")
                             ->gameObject();
        info->m_win =
            Box("Banner", c, {0.5f, 1}, kCentre, {0, -60}, {360, 90}, Color::white(), "image/ui/button_blue");
        info->m_txtWin = Label("Win", &info->m_win->transform(), kCentre, {}, {360, 90}, "", 54);
        info->m_face =
            Box("Face", c, kCentre, kCentre, {0, 20}, {240, 240},
                seat == 0 ? Color(0.95f, 0.95f, 0.95f, 1) : Color(1, 0.86f, 0.2f, 1), "image/ui/circle");
        info->m_txtName = Label("Name", c, {0.5f, 0}, {0, 90}, {380, 60}, "", 44);
        info->m_imgRematchBack =
            Box("Tag", c, kCentre, kCentre, {0, 20}, {300, 80}, Color(0.9f, 0.3f, 0.2f, 0.9f));
        info->m_txtReMatch =
            Label("TagText", &info->m_imgRematchBack->transform(), kCentre, {}, {300, 80}, "", 40);
        // Hidden from the start, together with the text on it, until there is an answer about a
        // rematch to show.
        info->m_imgRematchBack->gameObject().SetActive(false);
        screen->m_resultInfo[static_cast<size_t>(seat)] = info;
    }
    auto* rows =
        Node("Rows", b, kCentre, kCentre, {0, 120}, {560, 560})->gameObject().AddComponent<ResultItemMgr>();
    // The position in this list becomes the index in m_item, from 0 for the score to 5 for the
    // bank shots. Whatever fills the rows by index depends on this order, so a new row belongs at
    // the end.
    const char* titles[6] = {"RESULT_SCORE",   "RESULT_INNING", "RESULT_AVERAGE",
                             "RESULT_HIGHRUN", "RESULT_MISS",   "RESULT_BANKSHOT"};
    for (int r = 0; r < 6; ++r) {
        // Rows are 84 high and 94 apart. Row 0 is centred at -45 and row 5 at -45 - 470 = -515,
        // whose lower edge at -557 still fits the 560 high block.
        RectTransform* rowRt =
            Node("Row", &rows->transform(), {0.5f, 1}, kCentre, {0, -45.0f - 94.0f * r}, {560, 84});
        // Even rows get the stronger tint, odd ones the fainter, which gives the stripes.
        Box("Back", &rowRt->transform(), kCentre, kCentre, {}, {560, 84},
            Color(1, 1, 1, r % 2 ? 0.04f : 0.09f));
        Label("Title", &rowRt->transform(), kCentre, {}, {260, 84}, global::GetValue(titles[r]), 32,
              TextAnchor::MiddleCenter, Color(0.75f, 0.8f, 0.9f, 1));
        auto* item = rowRt->gameObject().AddComponent<ResultItem>();
        // Element 0 is seat 0 and stands on the left, under the same side as its card. The title
        // takes -130 to 130 and the figures begin exactly there, so a wider title would run into
        // them.
        item->m_txt = {Label("Seat0", &rowRt->transform(), kCentre, {-200, 0}, {140, 84}, "", 44),
                       Label("Seat1", &rowRt->transform(), kCentre, {200, 0}, {140, 84}, "", 44)};
        rows->m_item.push_back(item);
    }
    screen->m_itemRecordMgr = rows;
    // GameOver knows these two by index: 0 asks for a rematch and 1 leaves. The share and save
    // buttons are driven by their own components and stay out of the array.
    screen->m_btn[0] = Button("Rematch", b, {0.5f, 0}, {-220, 90}, {360, 110}, global::GetValue("REMATCH"),
                              44, Color(0.35f, 0.75f, 0.4f, 1));
    screen->m_btn[1] = Button("Exit", b, {0.5f, 0}, {220, 90}, {360, 110}, global::GetValue("LEAVE"), 44,
                              Color(0.85f, 0.35f, 0.3f, 1));
    engine::Button* share = Button("Share", b, {0.5f, 0}, {600, 90}, {220, 90}, global::GetValue("SHARE"), 34,
                                   Color(0.4f, 0.5f, 0.6f, 1));
    auto* link = share->gameObject().AddComponent<ShareLink>();
    link->m_btn = share;
    link->m_txt = share->transform().Find("Caption")->gameObject().GetComponent<engine::Text>();
    engine::Button* keep = Button("SaveReplay", b, {0.5f, 0}, {-600, 90}, {220, 90},
                                  global::GetValue("SAVE_REPLAY"), 30, Color(0.4f, 0.5f, 0.6f, 1));
    auto* saver = keep->gameObject().AddComponent<SaveReplayButton>();
    saver->m_btn = keep;
    saver->m_txt = keep->transform().Find("Caption")->gameObject().GetComponent<engine::Text>();
    h->SetActive(true);
    return screen;
}

// The cue's fine-aim mode tints the menu's adjust button while the menu is up.
class SensitiveTint : public engine::Component {
public:
    // Set by BuildRightMenu while the holder is still off. It is borrowed, and the callback
    // tolerates null.
    GameRightMenu* menu = nullptr;
    // The event is static and outlives the scene, while the callback holds this object.
    // Subscribing on enable and unsubscribing on disable keeps the event from calling into a menu
    // that is hidden or gone.
    void OnEnable() override {
        m_sub = CueController::OnGetSensitive.Subscribe([this](bool on) {
            if (menu) menu->OnGetSensitive(on);
        });
    }
    void OnDisable() override { CueController::OnGetSensitive.Unsubscribe(m_sub); }

private:
    // The handle from the latest subscription, needed to take back exactly that one.
    engine::Subscription m_sub = 0;
};

// Fills gm.m_rightMenu as well as returning the group, and BuildMatchHud reads that pointer right
// after. The exit, adjust and rotation buttons hang on the menu's holder, 130 apart and 110 high.
engine::CanvasGroup* BuildRightMenu(Transform* canvas, GameManager& gm) {
    GameObject* h = GameObject::Create("GameRightMenu", canvas);
    h->SetActive(false);
    auto* rt = h->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 1};
    rt->anchoredPosition = {-130, -120};
    auto* menu = h->AddComponent<GameRightMenu>();
    gm.m_rightMenu = menu;
    h->AddComponent<SensitiveTint>()->menu = menu;
    const Color blue(0.3f, 0.55f, 0.9f, 1);
    menu->m_btnExit =
        Button("Exit", &h->transform(), kCentre, {0, 0}, {160, 110}, global::GetValue("LEAVE"), 30, blue);
    menu->m_btnAdjust = Button("Adjust", &h->transform(), kCentre, {0, -130}, {160, 110},
                               global::GetValue("FINE_AIM"), 30, blue);
    menu->m_btnRotation =
        Button("Rotation", &h->transform(), kCentre, {0, -260}, {160, 110}, "180°", 30, blue);
    // Placement and "again" sit in the top strip between the first seat panel and the thickness panel,
    // clear of the table and the power slider in every band.
    RectTransform* practice = Node("PracticeButtons", canvas, {0, 1}, {0, 1}, {695, -12}, {150, 210});
    // These two hang on the canvas, not on the menu's holder, so whatever is done to the menu's
    // group leaves them alone. The block starts at 695 because the first seat panel ends at 40 +
    // 640 = 680. Two buttons of 95 with a gap of 10 take 200 of its 210 height.
    menu->m_btnMove = Button("Move", &practice->transform(), {0.5f, 1}, {0, -50}, {150, 95},
                             global::GetValue("MOVE_BALL"), 28, blue);
    menu->m_btnAgain = Button("Again", &practice->transform(), {0.5f, 1}, {0, -155}, {150, 95},
                              global::GetValue("AGAIN"), 28, blue);
    Image* room =
        Box("Room", &h->transform(), kCentre, kCentre, {-40, 100}, {240, 60}, kPanel, "image/ui/panel");
    menu->m_Room = &room->gameObject();
    menu->m_txtRoomName = Label("RoomName", &room->transform(), kCentre, {}, {240, 60}, "", 28);
    h->SetActive(true);
    // Sits on the menu's holder, so it acts on the three menu buttons and the room name as one.
    return h->AddComponent<engine::CanvasGroup>();
}

}  // namespace

// The pointers returned belong to the scene and are valid as long as it is loaded. The parts
// looked up by name may be absent: the build then goes on without that piece of wiring.
MatchHudParts BuildMatchHud(engine::Scene& scene, GameManager& gm) {
    MatchHudParts parts;
    // SceneShow returns an object that lives as long as the program, so the controller may keep
    // the pointer when scenes change.
    gm.Use({.show = &SceneShow()});
    GameObject* canvasGo = scene.CreateObject("HudCanvas");
    canvasGo->AddComponent<RectTransform>();
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 20;
    auto* scaler = canvasGo->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
    // Scaling follows the height alone: 1920x1080 and 2400x1080 draw a button equally large, and
    // the wider screen just has more units across. Elements near the sides are therefore anchored
    // to the corners.
    scaler->matchWidthOrHeight = 1;
    Transform* root = &canvasGo->transform();

    for (int seat = 0; seat < 2; ++seat) parts.panel[seat] = BuildPanel(root, seat);
    BuildSkillHud(root, gm, parts.panel[0], parts.panel[1]);
    // Above the thickness panel, which takes the top centre while the player aims.
    Label("InningTag", root, {0.5f, 1}, {-40, -22}, {160, 40}, global::GetValue("INNING"), 26,
          TextAnchor::MiddleRight, Color(0.75f, 0.8f, 0.9f, 1));
    gm.m_txtInning = Label("Inning", root, {0.5f, 1}, {85, -22}, {80, 40}, "1", 32, TextAnchor::MiddleLeft);
    gm.m_txtEff =
        Label("Eff", root, kCentre, {0, 300}, {1600, 200}, "", 120, TextAnchor::MiddleCenter, kGold);
    // Hidden through its alpha, not by switching the object off, so showing it is a matter of
    // colour.
    gm.m_txtEff->color.a = 0;
    engine::CanvasGroup* menuGroup = BuildRightMenu(root, gm);
    GameObject* shot = scene.Find("ShotCanvas");
    // Null when the shot canvas or its layout component is missing; the hand-over below is then
    // skipped and the controls stay where they were built.
    ResolutionCaanvas* layout = shot ? shot->GetComponent<ResolutionCaanvas>() : nullptr;
    if (layout) {
        layout->m_topScaler = scaler;
        layout->m_RightMenu = menuGroup;
        // Seat 0 first, then seat 1, the order of the array.
        for (PlayerInfo* seat : parts.panel) layout->m_Seats.push_back(seat->GetComponent<RectTransform>());
        // The block is reached through the parent of the "move" button, so that the layout shifts
        // both practice buttons as a pair. Putting another object between them would hand over the
        // wrong rectangle.
        if (Transform* practice = gm.m_rightMenu->m_btnMove->transform().parent())
            layout->m_PracticeButtons = practice->gameObject().GetComponent<RectTransform>();
        // From top to bottom as they stand in the menu.
        for (engine::Button* b :
             {gm.m_rightMenu->m_btnExit, gm.m_rightMenu->m_btnAdjust, gm.m_rightMenu->m_btnRotation})
            layout->m_btn.push_back(b->gameObject().GetComponent<RectTransform>());
    }
    BuildBanners(root);
    BuildCaptions(scene);
    if (global::gameMode.iMenu == MenuMode::Mission) {
        // One player, no opponent and no innings: the mission panel takes the seats' place (the seat
        // panels hide themselves in missions).
        if (GameObject* tag = scene.Find("InningTag")) tag->SetActive(false);
        gm.m_txtInning->gameObject().SetActive(false);
        BuildMissionHud(root, gm);  // after the banners: the result screen covers a banner still out
        // The lookup has to follow BuildMissionHud, and needs both the layout and the panel.
        if (GameObject* panel = scene.Find("MissionUI"); layout && panel)
            layout->m_MissionPanel = panel->GetComponent<RectTransform>();
    }
    // Last on the canvas, so that the results lie over the rest of the display.
    parts.results = BuildResults(root);
    if (GameObject* cam = scene.Find("Main Camera")) gm.m_mainCamera = &cam->transform();
    return parts;
}

// Only registers the builder. The game mode is read when "Game" is loaded, so it has to be set
// before the load, not before this call.
void RegisterRefereeMatchScene() {
    engine::SceneManager::Register("Game", [](engine::Scene& s) {
        MatchScreenParts parts =
            BuildMatchScreen(s, {.fourBall = global::gameMode.iMode == GameMode::FourBall});
        MatchHudParts hud = BuildMatchHud(s, *parts.gm);
        // Needs the finished display, since the online panels are given its parts.
        if (global::gameMode.iMenu == MenuMode::Multi) BuildOnlinePanels(s, *parts.gm, hud);
    });
}
