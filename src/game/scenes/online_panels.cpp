/*
 * Adds the online parts to a match screen that already exists. BuildOnlinePanels attaches the
 * link, adds the flow component to the game manager's object and creates the launcher, and after
 * that builds the panels that call into them. The waiting panel's buttons and the rematch event
 * lead to the flow or the launcher, while the emoticon, reward and coin parts serve components of
 * their own. Parts that need the HUD canvas are left out if the scene has none.
 */
#include "game/scenes/online_panels.h"

#include <string>

#include "engine/net/network_view.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/player_info.h"
#include "game/multiplayer/online_link.h"
#include "game/online/emo_item.h"
#include "game/online/launcher_dangu.h"
#include "game/online/multi_match_flow.h"
#include "game/online/multi_popup.h"
#include "game/scenes/match_hud.h"
#include "game/screens/exp_slilder.h"
#include "game/screens/game_over.h"
#include "game/uimotion/coin_fly_mgr.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::Vector2;

namespace {

// The picker's width is written out as 8 * 100 + 20 and its first button starts at -350, so both
// must change with this count.
constexpr int kEmoticons = 8;
const Vector2 kCentre{0.5f, 0.5f};
const Color kGold{1, 0.82f, 0.35f, 1};

// A sprite is set only when it exists; without it the image stays a plain block of colour c. Taps
// pass through unless the caller turns raycastTarget on again.
Image* Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
           const std::string& sprite = "") {
    auto* img =
        RectTransform::Create(name, parent, pos, size, anchor, kCentre)->gameObject().AddComponent<Image>();
    img->color = c;
    if (!sprite.empty() && Image::HasSprite(sprite)) img->sprite = sprite;
    img->raycastTarget = false;
    return img;
}

Text* Label(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& s,
            int fontSize, Color c = Color::white()) {
    auto* t =
        RectTransform::Create(name, parent, pos, size, kCentre, kCentre)->gameObject().AddComponent<Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = c;
    t->bold = true;
    t->horizontalOverflow = Text::Overflow::Overflow;
    t->raycastTarget = false;
    return t;
}

engine::Button* Btn(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                    const std::string& caption, Color c) {
    Image* img = Box(name, parent, kCentre, pos, size, c, "image/ui/button_blue");
    img->raycastTarget = true;
    auto* b = img->gameObject().AddComponent<engine::Button>();
    b->targetGraphic = img;
    if (!caption.empty()) Label("Caption", &img->transform(), {}, size, caption, 44);
    return b;
}

MultiPopup* BuildWaitingPanel(Transform* canvas, GameManager& gm, LauncherDangu& launcher) {
    GameObject* h = GameObject::Create("MultiPopup", canvas);
    h->SetActive(false);
    auto* rt = h->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = kCentre;
    rt->sizeDelta = {1100, 560};
    Image* back = Box("Back", &h->transform(), kCentre, {}, {1100, 560}, Color(0.05f, 0.08f, 0.12f, 0.92f),
                      "image/ui/popup");
    Transform* b = &back->transform();
    // Both indices are clamped before the cast, since a negative value would turn into a huge
    // size_t. An iRoom of 7 reads room 4 and one of -1 reads room 0.
    const RoomData& room = global::roomdata[static_cast<size_t>(std::clamp(global::iMultiIndex, 0, 3))]
                                           [static_cast<size_t>(std::clamp(global::gameMode.iRoom, 0, 4))];
    Label("Room", b, {0, 210}, {1000, 70}, global::GetValue(room.strName), 54, kGold);
    launcher.m_txtMsg = Label("Status", b, {0, 120}, {1000, 60}, "", 40, Color(0.75f, 0.85f, 1, 1));
    auto* popup = h->AddComponent<MultiPopup>();
    popup->m_txt = Label("Waiting", b, {0, 20}, {1000, 80}, "", 60);
    // Read once and copied into the handlers below, so the flow component has to exist before this
    // panel is built. If it is null here, Practice and Exit do nothing when tapped.
    MultiMatchFlow* flow = MultiMatchFlow::Instance;
    engine::Button* practice = Btn("Practice", b, {-230, -170}, {400, 120}, global::GetValue("PRACTICE"),
                                   Color(0.35f, 0.75f, 0.4f, 1));
    practice->onClick += [flow] {
        if (flow) flow->MultiPracticeGame();
    };
    engine::Button* cancel =
        Btn("Cancel", b, {230, -170}, {400, 120}, global::GetValue("CANCEL"), Color(0.85f, 0.55f, 0.25f, 1));
    LauncherDangu* l = &launcher;
    cancel->onClick += [l] { l->ClickCancel(); };
    // Exit covers x -200 to 200 and so overlaps Practice, which ends at -30, and Cancel, which
    // starts at 30. It can't share the row with them.
    engine::Button* exit =
        Btn("Exit", b, {0, -170}, {400, 120}, global::GetValue("LEAVE"), Color(0.85f, 0.35f, 0.3f, 1));
    exit->onClick += [flow] {
        if (flow) flow->OnClickMultiOK();
    };
    popup->m_btn = {&practice->gameObject(), &cancel->gameObject(), &exit->gameObject()};
    h->SetActive(true);
    gm.m_multiPanel = h;
    return popup;
}

// The picker above the own face and the bubble beside each seat's face.
void BuildEmoticons(PlayerInfo& panel) {
    Transform* p = &panel.transform();
    // Seat 0 is laid out from the panel's left edge and any other index from the right edge. The
    // picker and the bubble use the same offsets with the sign reversed.
    const bool left = panel.m_iIndex == 0;
    GameObject* holder = GameObject::Create("EmoItem", p);
    holder->SetActive(false);
    auto* hr = holder->AddComponent<RectTransform>();
    hr->anchorMin = hr->anchorMax = {left ? 0.0f : 1.0f, 0};
    auto* emo = holder->AddComponent<EmoItem>();
    Image* row = Box("Picker", &holder->transform(), kCentre, {left ? 420.0f : -420.0f, -90},
                     {8 * 100 + 20, 120}, Color(0.05f, 0.08f, 0.12f, 0.9f), "image/ui/panel");
    row->raycastTarget = true;
    emo->m_picker = &row->gameObject();
    emo->m_home = row->transform().localPosition();
    // The centres run from -350 to 350 in steps of 100, so eight buttons 90 wide stay inside the
    // 820 wide row with 15 to spare at each end.
    for (int i = 0; i < kEmoticons; ++i)
        emo->m_btn.push_back(Btn("Emo" + std::to_string(i), &row->transform(), {-350.0f + 100.0f * i, 0},
                                 {90, 90}, "", Color::white()));
    for (int i = 0; i < kEmoticons; ++i)
        if (auto* img = emo->m_btn[static_cast<size_t>(i)]->gameObject().GetComponent<Image>())
            img->sprite = Image::HasSprite("image/emoticon/emo_" + std::to_string(i))
                              ? "image/emoticon/emo_" + std::to_string(i)
                              : "";
    emo->m_img = Box("Bubble", &holder->transform(), kCentre, {left ? 700.0f : -700.0f, 100}, {150, 150},
                     Color::white());
    holder->SetActive(true);

    // Tapping the own face online opens the picker.
    engine::Button* face = Btn("Face", p, {left ? 50.0f : -590.0f, -50}, {90, 90}, "", Color(1, 1, 1, 0.01f));
    // Btn anchors at the parent's centre, so both anchors are moved to the top corner on the
    // seat's side and the offset counts from there. Min and max must match, or the button would
    // stretch with the panel.
    face->gameObject().GetComponent<RectTransform>()->anchorMin = {left ? 0.0f : 1.0f, 1};
    face->gameObject().GetComponent<RectTransform>()->anchorMax = {left ? 0.0f : 1.0f, 1};
    const int seat = panel.m_iIndex;
    // Both seats get a face button, so the own seat is checked on each tap. The globals are read
    // at that time because the seats can be set again after building.
    face->onClick += [emo, seat] {
        if (global::gameMode.iMenu == MenuMode::Multi && seat == global::iMyIndex) emo->Show();
    };
}

// The online share of the results screen, under the statistics rows: the reward and the level with its
// experience bar.
void BuildResultReward(GameOver& results) {
    if (!results.m_screen) return;
    Transform* board = nullptr;
    // Only direct children are searched, and the last one named Board wins. Without one nothing is
    // built, and the reward and slider fields stay as they were.
    for (Transform* t : results.m_screen->transform().children())
        if (t->gameObject().name == "Board") board = t;
    if (!board) return;
    Image* reward =
        Box("Reward", board, kCentre, {0, -205}, {560, 64}, Color(0, 0, 0, 0.35f), "image/ui/panel");
    Box("Chip", &reward->transform(), kCentre, {-230, 0}, {48, 48}, Color::white(), "image/ui/chip");
    results.m_reward = &reward->gameObject();
    results.m_txtReward = Label("RewardText", &reward->transform(), {20, 0}, {480, 64}, "", 38, kGold);
    reward->gameObject().SetActive(false);

    Image* bar =
        Box("ExpBar", board, kCentre, {60, -268}, {440, 34}, Color(0, 0, 0, 0.5f), "image/ui/bar_bg");
    // The fill is exactly as wide as the bar, and the mask hides whatever part of it is moved
    // outside. m_fWidth repeats that width of 440, so the three numbers go together.
    bar->gameObject().AddComponent<engine::RectMask2D>();
    Image* fill =
        Box("Fill", &bar->transform(), kCentre, {}, {440, 34}, Color(0.35f, 0.8f, 1, 1), "image/ui/bar_fill");
    results.m_txtLevel = Label("Level", board, {-230, -268}, {120, 40}, "", 34, Color(0.7f, 0.85f, 1, 1));
    auto* slider = bar->gameObject().AddComponent<ExpSlilder>();
    slider->m_fill = fill->gameObject().GetComponent<RectTransform>();
    slider->m_fWidth = 440;
    slider->m_txt = Label("ExpText", &bar->transform(), {}, {440, 34}, "", 24);
    results.m_slider = slider;
    // Hides the bar with its fill and experience text, but not the level label, which is a child
    // of the board.
    bar->gameObject().SetActive(false);
}

// The chips that fly: ten per seat from its panel to the middle for the stakes, and the reward's ten
// to the winner's card.
void BuildCoinFly(Transform* canvas, const MatchHudParts& hud) {
    GameObject* h = GameObject::Create("CoinFly", canvas);
    h->SetActive(false);
    auto* rt = h->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = kCentre;
    // One set of kStakeCoins for each of the two seats. No field of the manager is given the
    // coins; they are just children of its object, made before Centre.
    for (int k = 0; k < 2 * CoinFlyMgr::kStakeCoins; ++k) {
        Image* coin = Box("Coin", &h->transform(), kCentre, {}, {70, 70}, Color::white(), "image/ui/chip");
        coin->gameObject().SetActive(false);
    }
    auto* fly = h->AddComponent<CoinFlyMgr>();
    auto spot = [&](const char* name, Transform* at, Vector2 pos) {
        return &RectTransform::Create(name, at, pos, {10, 10}, kCentre, kCentre)->gameObject();
    };
    // The markers are children of the seat panels, so they move with them. A seat without a panel
    // gets null.
    fly->m_left = hud.panel[0] ? spot("Left", &hud.panel[0]->transform(), {0, 0}) : nullptr;
    fly->m_right = hud.panel[1] ? spot("Right", &hud.panel[1]->transform(), {0, 0}) : nullptr;
    fly->m_center = spot("Centre", &h->transform(), {0, 0});
    fly->m_target = fly->m_center;
    h->SetActive(true);
}

}  // namespace

// The launcher is set on every path, while popup stays null if there is no HudCanvas; the
// launcher's m_txtMsg is then not set here either.
OnlinePanels BuildOnlinePanels(engine::Scene& scene, GameManager& gm, const MatchHudParts& hud) {
    OnlinePanels parts;
    // The link first: the flow's calls ride on its manager channel. The seats are set again once the
    // room is full.
    OnlineLink::Attach(gm, engine::net::Network::Client(), 0, {0, 0});
    auto* flow = gm.gameObject().AddComponent<MultiMatchFlow>();
    GameObject* launcherGo = scene.CreateObject("Launcher");
    parts.launcher = launcherGo->AddComponent<LauncherDangu>();
    gm.m_Launcher = launcherGo;
    GameObject* canvas = scene.Find("HudCanvas");
    if (canvas) {
        parts.popup = BuildWaitingPanel(&canvas->transform(), gm, *parts.launcher);
        for (PlayerInfo* p : hud.panel)
            if (p) BuildEmoticons(*p);
    }
    if (hud.results) {
        hud.results->evOnRematch += [flow](int seat) { flow->SendRematch(seat); };
        BuildResultReward(*hud.results);
    }
    if (canvas) BuildCoinFly(&canvas->transform(), hud);
    return parts;
}
