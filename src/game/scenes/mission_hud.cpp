/*
 * Builds the two mission-only parts of the match screen: a small status panel at the top left and
 * a full-screen result window. Label and Button wrap the repeated setup of a text and of a
 * tappable captioned image, and both build functions compose their layout from these and from Box.
 * Each one creates its root switched off, adds the children and hands them to the component's
 * fields. The status panel is left off and passed to the game manager, while the result root is
 * switched on once its fields are filled.
 */
#include "game/scenes/mission_hud.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/mission_ui.h"
#include "game/replay/save_replay_button.h"
#include "game/scenes/scene_widgets.h"
#include "game/screens/result_mission.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;

namespace {

const Vector2 kCentre{0.5f, 0.5f};
// Opaque: the stick reaching past the table passes under the panels and must not show through.
const Color kPanel{0.055f, 0.067f, 0.082f, 1};
const Color kGold{1, 0.82f, 0.35f, 1};

using scene_ui::Box;

// The pivot is the middle, so pos places the centre of the text, not its corner. The stage label
// at x 170 and 300 wide runs from 20 to 320 right of the panel's left edge.
Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
            const std::string& s, int fontSize, TextAnchor align = TextAnchor::MiddleCenter,
            Color c = Color::white()) {
    auto* rt = RectTransform::Create(name, parent, pos, size, anchor, kCentre);
    auto* t = rt->gameObject().AddComponent<Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = c;
    t->bold = true;
    // Texts let taps through, so a caption doesn't take the tap meant for its button.
    t->raycastTarget = false;
    return t;
}

// The anchor is the parent's bottom middle, so pos.y counts upwards from the bottom edge: y 90
// with height 110 covers 35 to 145.
engine::Button* Button(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                       const std::string& caption, Color c) {
    Image* img = Box(name, parent, {0.5f, 0}, kCentre, pos, size, c, "image/ui/button_blue");
    img->raycastTarget = true;
    auto* b = img->gameObject().AddComponent<engine::Button>();
    b->targetGraphic = img;
    Label("Caption", &img->transform(), kCentre, {}, size, caption, 40);
    return b;
}

// Top left, where the first seat's panel sits in other games.
void BuildPanel(Transform* canvas, GameManager& gm) {
    GameObject* h = GameObject::Create("MissionUI", canvas);
    h->SetActive(false);
    const Vector2 size{640, 190};
    auto* rt = h->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->anchoredPosition = {40, -30};
    rt->sizeDelta = size;
    auto* ui = h->AddComponent<MissionUI>();
    Image* back = Box("Back", &h->transform(), kCentre, kCentre, {}, size, kPanel, "image/ui/panel");
    Transform* c = &back->transform();
    ui->m_txtStage = Label("Stage", c, {0, 1}, {170, -50}, {300, 70}, "", 56, TextAnchor::MiddleLeft, kGold);
    // A zero-sized holder at the panel's top left corner keeps the icon and its number under one
    // object. Their positions therefore count from that corner, and m_chipObj covers both.
    GameObject* chip = GameObject::Create("Reward", c);
    auto* chipRt = chip->AddComponent<RectTransform>();
    chipRt->anchorMin = chipRt->anchorMax = {0, 1};
    chipRt->anchoredPosition = {0, 0};
    chipRt->sizeDelta = {0, 0};
    Box("Chip", &chip->transform(), {0, 0}, kCentre, {45, -110}, {48, 48}, Color::white(), "image/ui/chip");
    ui->m_txtChip = Label("ChipText", &chip->transform(), {0, 0}, {185, -110}, {200, 50}, "", 40,
                          TextAnchor::MiddleLeft, kGold);
    ui->m_chipObj = chip;
    Label("TriesTag", c, {1, 1}, {-130, -40}, {220, 40}, global::GetValue("MISSION_TRIES"), 26,
          TextAnchor::MiddleCenter, Color(0.75f, 0.8f, 0.9f, 1));
    // The balls sit at x -200, -130 and -60 from the right edge, 14 apart at 56 wide, with the
    // middle one under the tag's centre. m_life is filled from left to right.
    for (int i = 0; i < 3; ++i)
        ui->m_life[static_cast<size_t>(i)] = Box("Try", c, {1, 1}, kCentre, {-200.0f + 70.0f * i, -95},
                                                 {56, 56}, Color(0.97f, 0.97f, 0.95f, 1), "image/ui/ball");
    ui->m_txtDesc = Label("Hint", c, {0.5f, 0}, {0, 28}, {610, 40}, "", 24, TextAnchor::MiddleCenter,
                          Color(1, 1, 1, 0.8f));
    gm.m_missionUI = h;
    gm.m_missionPanel = ui;
}

void BuildResult(Transform* canvas) {
    GameObject* h = GameObject::Create("ResultMission", canvas);
    h->SetActive(false);
    auto* hr = h->AddComponent<RectTransform>();
    hr->anchorMin = {0, 0};
    hr->anchorMax = {1, 1};
    Image* shade = Box("Screen", &h->transform(), kCentre, kCentre, {}, {4000, 2000}, Color(0, 0, 0, 0.6f));
    // The shade takes taps that miss the buttons, so they don't reach the match controls behind
    // it.
    shade->raycastTarget = true;
    Image* board = Box("Board", &shade->transform(), kCentre, kCentre, {0, 10}, {1300, 760},
                       Color(0.06f, 0.09f, 0.13f, 1), "image/ui/panel");
    Transform* b = &board->transform();
    Image* ribbon =
        Box("Ribbon", b, {0.5f, 1}, kCentre, {0, -70}, {620, 100}, Color::white(), "image/ui/button_blue");
    Text* title = Label("Title", &ribbon->transform(), kCentre, {}, {620, 100}, "", 56);
    Text* dec = Label("Dec", b, kCentre, {0, 90}, {1150, 300}, "", 46);
    dec->horizontalOverflow = Text::Overflow::Wrap;
    GameObject* chip = GameObject::Create("Reward", b);
    auto* chipRt = chip->AddComponent<RectTransform>();
    chipRt->anchorMin = chipRt->anchorMax = kCentre;
    chipRt->sizeDelta = {0, 0};
    Box("Chip", &chip->transform(), kCentre, kCentre, {-130, -110}, {84, 84}, Color::white(),
        "image/ui/chip");
    Text* chipTxt = Label("ChipText", &chip->transform(), kCentre, {65, -110}, {300, 80}, "", 64,
                          TextAnchor::MiddleLeft, kGold);

    // Built before the component wakes, so it hooks the buttons.
    const Color blue(0.3f, 0.55f, 0.9f, 1), green(0.35f, 0.75f, 0.4f, 1), red(0.85f, 0.35f, 0.3f, 1);
    engine::Button* retry =
        Button("Retry", b, {-150, 90}, {270, 110}, global::GetValue("MISSION_RETRY"), green);
    engine::Button* close = Button("Close", b, {150, 90}, {270, 110}, global::GetValue("LEAVE"), red);
    engine::Button* prev = Button("Prev", b, {-470, 90}, {270, 110}, global::GetValue("MISSION_PREV"), blue);
    engine::Button* next = Button("Next", b, {470, 90}, {270, 110}, global::GetValue("MISSION_NEXT"), blue);
    // Button counts from the bottom, so y 690 on a board 760 high puts this one near the top. It
    // starts at x 340, clear of the ribbon, which ends at 310.
    engine::Button* keep = Button("SaveReplay", b, {480, 690}, {280, 80}, global::GetValue("SAVE_REPLAY"),
                                  Color(0.4f, 0.5f, 0.6f, 1));
    auto* saver = keep->gameObject().AddComponent<SaveReplayButton>();
    saver->m_btn = keep;
    // Found by the name Button gives its label, so the two names must change together.
    saver->m_txt = keep->transform().Find("Caption")->gameObject().GetComponent<engine::Text>();
    auto* screen = h->AddComponent<ResultMission>();
    screen->m_screen = &shade->gameObject();
    screen->m_bg = &board->gameObject();
    screen->m_txtDec = dec;
    screen->m_txtChip = chipTxt;
    screen->m_txtTitle = title;
    screen->m_ChipObj = chip;
    // Filled by position as retry, close, prev, next, which differs from the order on screen:
    // Prev, Retry, Close, Next from left to right.
    screen->m_btns = {retry, close, prev, next};
    h->SetActive(true);
}

}  // namespace

void BuildMissionHud(Transform* canvas, GameManager& gm) {
    BuildPanel(canvas, gm);
    BuildResult(canvas);
    // The right-hand menu's "again" reaches the try through OnClickAgainShot.
}
