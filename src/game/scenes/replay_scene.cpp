/*
 * Builds the scene that plays a replay on the game's own table, or a board with the reason when
 * the file could not be loaded. RegisterReplayScene stores the load result in a scene builder;
 * when the scene loads, the builder sets the global game mode, makes table and cue, adds a
 * ReplayPlayer and lays the HUD over it. ReplayHud passes clicks and keys to the player and reads
 * its state back every frame, keeping none of its own. Components that need wiring sit on inactive
 * holders, activated once their pointers are set. Either way LeaveButton leads back to the menu.
 */
#include "game/scenes/replay_scene.h"

#include <array>
#include <cstdio>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/replay/replay_player.h"
#include "game/scenes/game_table.h"
#include "game/scenes/match_screen.h"
#include "game/scenes/menu_scene.h"
#include "game/scenes/scene_widgets.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Input;
using engine::KeyCode;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;

namespace {

const Vector2 kCentre{0.5f, 0.5f};
const Color kPanel{0.04f, 0.06f, 0.08f, 0.78f};
const Color kGold{1, 0.82f, 0.35f, 1};

// Boxes and labels here are centred on their place; boxes wear the panel unless told otherwise.
Image* Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
           const std::string& sprite = "image/ui/panel") {
    return scene_ui::Box(name, parent, anchor, kCentre, pos, size, c, sprite);
}

Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
            int fontSize, TextAnchor align = TextAnchor::MiddleCenter, Color c = Color::white()) {
    return scene_ui::Label(name, parent, anchor, pos, size, "", fontSize, align, c);
}

// Hands the caption back through the out parameter, so the caller can set its text later. The
// default anchor is the parent's bottom middle: y counts up from the lower edge, and 50 is the
// middle of a bar 100 high.
engine::Button* Button(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, Text** caption,
                       Vector2 anchor = {0.5f, 0}) {
    Image* img = Box(name, parent, anchor, pos, size, Color(0.3f, 0.45f, 0.7f, 1), "image/ui/button_blue");
    img->raycastTarget = true;
    auto* b = img->gameObject().AddComponent<engine::Button>();
    b->targetGraphic = img;
    *caption = Label("Caption", &img->transform(), kCentre, {}, size, 40);
    return b;
}

// Fills a translated pattern, so a language may put the numbers in either order: "{0} / {1}" with
// 3 and 12 gives "3 / 12". A placeholder that is absent is skipped, and one that is repeated is
// filled only the first time.
std::string Format(const std::string& pattern, int a, int b) {
    std::string s = pattern;
    auto put = [&](const std::string& key, int v) {
        if (auto at = s.find(key); at != std::string::npos) s.replace(at, key.size(), std::to_string(v));
    };
    put("{0}", a);
    put("{1}", b);
    return s;
}

// Back to the menu, on its replay list.
void Leave() {
    // The page is requested before the load, so the request is already in place when the menu is
    // built.
    OpenMenuPage("replays");
    engine::SceneManager::LoadScene("Menu");
}

// The way out, in the top left corner, with Escape as its key.
class LeaveButton : public engine::Component {
public:
    engine::Button* button = nullptr;
    // Dereferences button, so the holder must stay inactive until BuildLeave has set it.
    void Awake() override {
        m_sub = button->onClick.Subscribe([] { Leave(); });
    }
    void OnDestroy() override { button->onClick.Unsubscribe(m_sub); }
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) Leave();
    }

private:
    engine::Subscription m_sub{};
};

void BuildLeave(Transform* root) {
    GameObject* holder = GameObject::Create("Leave", root);
    // Keeps Awake from running when the component is added below; it has to wait for the button.
    holder->SetActive(false);
    auto* rt = holder->AddComponent<RectTransform>();
    // Anchors at opposite corners with a zero size delta stretch the holder over the whole canvas,
    // so the button's top left anchor is the canvas corner.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    Text* caption = nullptr;
    auto* leave = holder->AddComponent<LeaveButton>();
    // Positions are of centres: 170 across and 70 down leaves a 280 by 90 button 30 units from the
    // left edge and 25 from the top.
    leave->button = Button("LeaveButton", &holder->transform(), {170, -70}, {280, 90}, &caption, {0, 1});
    caption->text = global::GetValue("REPLAY_LEAVE") + "  [Esc]";
    caption->fontSize = 36;
    holder->SetActive(true);
}

std::string SpeedText(float speed) {
    char buf[32];
    // Speeds below one keep a decimal, others are rounded to a whole number: 0.5 shows as "0.5x"
    // and 2 as "2x". A speed such as 1.5 would not show exactly.
    std::snprintf(buf, sizeof buf, speed < 1 ? "%.1fx" : "%.0fx", static_cast<double>(speed));
    return buf;
}

// The controls and the match's state over the table, read from the player every frame.
class ReplayHud : public engine::Component {
public:
    // Every pointer from here to the labels must be filled before the holder is activated; Awake
    // and Update use them without a null check.
    ReplayPlayer* player = nullptr;
    engine::Button *pause = nullptr, *next = nullptr, *slower = nullptr, *faster = nullptr;
    Text *pauseText = nullptr, *nextText = nullptr, *slowerText = nullptr, *fasterText = nullptr;
    Text *speedText = nullptr, *strokeText = nullptr;
    std::array<Text*, 2> names{}, scores{};

    void Awake() override {
        // The order of the subscriptions is the order OnDestroy relies on: pause, next, slower,
        // faster. A new button needs its place in both, and a larger m_subs.
        m_subs = {pause->onClick.Subscribe([this] { player->TogglePause(); }),
                  next->onClick.Subscribe([this] { player->NextStroke(); }),
                  slower->onClick.Subscribe([this] { player->Slower(); }),
                  faster->onClick.Subscribe([this] { player->Faster(); })};
    }
    void OnDestroy() override {
        pause->onClick.Unsubscribe(m_subs[0]);
        next->onClick.Unsubscribe(m_subs[1]);
        slower->onClick.Unsubscribe(m_subs[2]);
        faster->onClick.Unsubscribe(m_subs[3]);
    }
    void Update() override {
        // Keys are handled before the texts are written, so a key press is reflected in the
        // captions within the same frame.
        if (Input::GetKeyDown(KeyCode::Space)) player->TogglePause();
        if (Input::GetKeyDown(KeyCode::RightArrow)) player->NextStroke();
        if (Input::GetKeyDown(KeyCode::UpArrow)) player->Faster();
        if (Input::GetKeyDown(KeyCode::DownArrow)) player->Slower();

        // The caption names what a press will do, not the current state: while paused it offers to
        // play.
        pauseText->text = global::GetValue(player->Paused() ? "REPLAY_PLAY" : "REPLAY_PAUSE") +
                          (player->Paused() ? "  [Space]" : "  [Space]");
        nextText->text = global::GetValue("REPLAY_NEXT") + "  [\u2192]";
        slowerText->text = "-  [\u2193]";
        fasterText->text = "+  [\u2191]";
        speedText->text = global::GetValue("REPLAY_SPEED") + " " + SpeedText(player->Speed());
        // Stroke() counts from zero, hence the plus one: the first of 12 strokes is shown with 1
        // and 12. Once the replay has finished, the end text replaces the count.
        strokeText->text = player->Finished() ? global::GetValue("REPLAY_END")
                                              : Format(global::GetValue("REPLAY_STROKE"),
                                                       player->Stroke() + 1, player->StrokeCount());
        const std::array<int, 2> score = player->Score();
        const replay_file::Header& h = player->Replay().header;
        for (size_t s = 0; s < 2; ++s) {
            names[s]->text = h.players[s].empty() ? "P" + std::to_string(s + 1) : h.players[s];
            scores[s]->text = std::to_string(score[s]);
            // Once the replay has finished neither seat counts as shooting, so both names go back
            // to white.
            const bool shooting = !player->Finished() && player->Seat() == static_cast<int>(s);
            names[s]->color = shooting ? kGold : Color::white();
        }
    }

private:
    std::array<engine::Subscription, 4> m_subs{};
};

Transform* HudCanvas(engine::Scene& scene) {
    GameObject* go = scene.CreateObject("ReplayCanvas");
    go->AddComponent<RectTransform>();
    go->AddComponent<engine::Canvas>()->sortingOrder = 30;
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
    // A value of 1 scales by height alone: the layout keeps its vertical proportions, and a wider
    // or narrower screen only changes the room at the sides.
    scaler->matchWidthOrHeight = 1;
    return &go->transform();
}

void BuildHud(engine::Scene& scene, ReplayPlayer& player) {
    Transform* root = HudCanvas(scene);
    GameObject* holder = GameObject::Create("ReplayHud", root);
    // Inactive until all the widgets exist, because the HUD's Awake subscribes to the four
    // buttons.
    holder->SetActive(false);
    auto* rt = holder->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* hud = holder->AddComponent<ReplayHud>();
    hud->player = &player;
    Transform* h = &holder->transform();

    // Top: the players and the score, the shooter's name in gold; the stroke's number between them.
    Transform* top = &Box("Score", h, {0.5f, 1}, {0, -40}, {1300, 80}, kPanel)->transform();
    for (size_t s = 0; s < 2; ++s) {
        // Mirrors the two seats around the stroke text. On the right the score spans 110 to 230
        // and the name 250 to 610, while the stroke text ends at 110, so nothing overlaps. Names
        // are aligned towards their score.
        const float side = s == 0 ? -1.0f : 1.0f;
        hud->names[s] = Label("Name", top, kCentre, {side * 430, 0}, {360, 80}, 44,
                              s == 0 ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
        hud->scores[s] =
            Label("Points", top, kCentre, {side * 170, 0}, {120, 80}, 60, TextAnchor::MiddleCenter, kGold);
    }
    hud->strokeText = Label("Stroke", top, kCentre, {0, 0}, {220, 80}, 32, TextAnchor::MiddleCenter,
                            Color(0.8f, 0.85f, 0.95f, 1));

    // Bottom: pause and play, the next stroke, the speed.
    Transform* bar = &Box("Controls", h, {0.5f, 0}, {0, 50}, {1700, 100}, kPanel)->transform();
    hud->pause = Button("Pause", bar, {-560, 50}, {420, 84}, &hud->pauseText);
    hud->next = Button("Next", bar, {-100, 50}, {440, 84}, &hud->nextText);
    hud->slower = Button("Slower", bar, {290, 50}, {220, 84}, &hud->slowerText);
    // Needs the bottom middle anchor spelled out to sit level with the buttons, which get it by
    // default.
    hud->speedText = Label("Speed", bar, {0.5f, 0}, {530, 50}, {240, 84}, 38);
    hud->faster = Button("Faster", bar, {760, 50}, {220, 84}, &hud->fasterText);
    holder->SetActive(true);
    // Hung on the canvas rather than on the HUD's holder, just as the refusal board does it, so
    // leaving does not depend on the HUD.
    BuildLeave(root);
}

void BuildRefusal(engine::Scene& scene, const std::string& error) {
    // A camera of its own: there is no table to look at.
    GameObject* cam = scene.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    Transform* root = HudCanvas(scene);
    Transform* board =
        &Box("Refused", root, kCentre, {}, {1500, 420}, Color(0.08f, 0.1f, 0.14f, 0.97f))->transform();
    Label("Title", board, kCentre, {0, 90}, {1400, 90}, 56, TextAnchor::MiddleCenter, kGold)->text =
        global::GetValue("REPLAY_BAD_FILE");
    Text* why = Label("Reason", board, kCentre, {0, -60}, {1400, 200}, 34);
    // The reason comes from the loader and may be of any length, so it wraps inside the board
    // instead of running past its sides.
    why->horizontalOverflow = Text::Overflow::Wrap;
    why->text = error;
    BuildLeave(root);
}

}  // namespace

void RegisterReplayScene(const replay_file::Loaded& loaded) {
    // Captures the result by value: the builder runs after this function has returned, and
    // ReplayListPage::Play passes a temporary.
    engine::SceneManager::Register("Replay", [loaded](engine::Scene& s) {
        // Returns before the global game mode is touched, so an unreadable file leaves those
        // settings as they were.
        if (!loaded.replay) {
            BuildRefusal(s, loaded.error);
            return;
        }
        const replay_file::Header& h = loaded.replay->header;
        // Set before the table and cue are built, so whatever reads the mode during building sees
        // the replay's and not that of the last match.
        global::gameMode.iMenu = MenuMode::Practice;
        global::gameMode.iMode = h.mode;
        global::gameMode.iType = GameType::DoubleMode;
        global::gameMode.bWaitingPractice = false;
        GameManager* gm = BuildGameTable(s, {.fourBall = h.mode == GameMode::FourBall});
        gm->m_bToolStrokes = true;  // the file plays the strokes; no turn of the match's own
        gm->UseTap(nullptr);        // and a replay is not recorded again
        BuildCueRig(s, true);
        auto* player = gm->gameObject().AddComponent<ReplayPlayer>();
        // Loaded before the HUD is built, because the HUD's Update reads the header, score and
        // stroke count from the player.
        player->Load(*loaded.replay);
        BuildHud(s, *player);
    });
}
