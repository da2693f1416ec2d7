/*
 * An advert service that draws its advert inside the game. Initialize and Load only record their
 * state and answer the listener before they return; Show builds a full-screen panel that counts
 * real time, reveals its close button at kCloseAt and hands the result back through Closed, which
 * tells the listener. Service and panel point at each other, and whichever is destroyed first
 * clears the other's pointer. The listener is kept as a plain pointer, so it has to outlive the
 * showing.
 */
#include "game/ads/house_advert.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/global.h"
#include "game/match/rules.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::Transform;
using engine::Vector2;

namespace {

const Vector2 kCentre{0.5f, 0.5f};
const Color kGold{1, 0.82f, 0.35f, 1};

// Takes no touches unless the caller turns raycastTarget back on, as the shade and the two buttons
// do. A sprite that is not available is left out, and the box stays a plain coloured rect.
Image* Box(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
           const std::string& sprite = "") {
    auto* rt = RectTransform::Create(name, parent, pos, size, anchor, kCentre);
    auto* img = rt->gameObject().AddComponent<Image>();
    img->color = c;
    if (!sprite.empty() && Image::HasSprite(sprite)) img->sprite = sprite;
    img->raycastTarget = false;
    return img;
}

Text* Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
            const std::string& s, int fontSize, Color c = Color::white()) {
    auto* rt = RectTransform::Create(name, parent, pos, size, anchor, kCentre);
    auto* t = rt->gameObject().AddComponent<Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = c;
    t->bold = true;
    t->raycastTarget = false;
    return t;
}

// The card: a carom table seen from above with the three balls lined up for a bank shot, the game's
// name and a line about the shop.
HouseAdvertPanel* BuildPanel() {
    GameObject* root = GameObject::Create("HouseAdvert");
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 100;  // over every screen of the game
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {2400, 1080};
    scaler->matchWidthOrHeight = 1;
    Transform* r = &root->transform();

    // Far larger than the 2400 x 1080 reference, so that screens of other shapes are covered to
    // the edges.
    Image* shade = Box("Shade", r, kCentre, {}, {6000, 3000}, Color(0.01f, 0.02f, 0.04f, 1));
    shade->raycastTarget = true;  // nothing under the advert takes a touch
    Transform* s = &shade->transform();

    Box("Sponsored", s, kCentre, {-980, 470}, {260, 60}, Color(1, 1, 1, 0.12f), "image/ui/panel");
    Label("SponsoredText", s, kCentre, {-980, 470}, {260, 60}, global::GetValue("ADS_TAG"), 30,
          Color(1, 1, 1, 0.7f));

    Image* card =
        Box("Card", s, kCentre, {0, 20}, {1600, 640}, Color(0.1f, 0.15f, 0.24f, 1), "image/ui/panel");
    Transform* c = &card->transform();
    // The table: rail, cloth, diamonds and three balls.
    Image* rail = Box("Rail", c, kCentre, {-340, 0}, {840, 470}, Color(0.5f, 0.3f, 0.15f, 1));
    Image* cloth = Box("Cloth", &rail->transform(), kCentre, {}, {780, 410}, Color(0.08f, 0.38f, 0.62f, 1));
    for (int i = 1; i < 8; ++i) {
        // Seven marks split the 780-wide cloth into eight equal parts: 780 / 8 = 97.5, from -292.5
        // to 292.5. At y 220 they sit mid-rail, between the cloth's edge at 205 and the rail's at
        // 235.
        const float x = -390 + 97.5f * i;
        Box("Diamond", &rail->transform(), kCentre, {x, 220}, {10, 10}, Color(0.95f, 0.9f, 0.75f, 1),
            "image/ui/ball");
        Box("Diamond", &rail->transform(), kCentre, {x, -220}, {10, 10}, Color(0.95f, 0.9f, 0.75f, 1),
            "image/ui/ball");
    }
    Transform* t = &cloth->transform();
    // The cue ball's road round three cushions to the red.
    const Vector2 road[5] = {{-250, -110}, {90, 205}, {390, 10}, {120, -205}, {212, -50}};
    for (int i = 0; i + 1 < 5; ++i) {
        const Vector2 a = road[i], b = road[i + 1];
        // Each stretch is a thin box centred between its two points, as long as their distance and
        // turned to their slope. The first goes 340 across and 315 up: centre (-80, 47.5), length
        // about 463, angle about 42.8 degrees.
        const Vector2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        Image* seg = Box("Road", t, kCentre, mid, {len, 6}, Color(1, 1, 1, 0.45f));
        seg->transform().SetLocalEulerAngles({0, 0, std::atan2(b.y - a.y, b.x - a.x) * 57.29578f});
    }
    Box("CueBall", t, kCentre, road[0], {44, 44}, Color(0.97f, 0.97f, 0.95f, 1), "image/ui/ball");
    Box("Yellow", t, kCentre, {-120, 120}, {44, 44}, Color(1, 0.84f, 0.15f, 1), "image/ui/ball");
    Box("Red", t, kCentre, {230, -40}, {44, 44}, Color(0.85f, 0.1f, 0.1f, 1), "image/ui/ball");

    Text* title = Label("Title", c, kCentre, {420, 170}, {700, 90}, global::GetValue("ADS_TITLE"), 60, kGold);
    title->horizontalOverflow = Text::Overflow::Overflow;
    Label("Body", c, kCentre, {420, 10}, {640, 180}, global::GetValue("ADS_BODY"), 34);
    Image* cta = Box("Play", c, kCentre, {420, -180}, {420, 110}, Color(0.35f, 0.75f, 0.4f, 1),
                     "image/ui/button_blue");
    Label("PlayText", &cta->transform(), kCentre, {}, {420, 110}, global::GetValue("ADS_PLAY"), 44);
    cta->raycastTarget = true;
    auto* play = cta->gameObject().AddComponent<engine::Button>();
    play->targetGraphic = cta;

    auto* panel = root->AddComponent<HouseAdvertPanel>();
    panel->m_txtCount = Label("Count", s, kCentre, {0, -460}, {1400, 70}, "", 38, Color(1, 1, 1, 0.85f));
    Image* close =
        Box("Close", s, kCentre, {1040, 470}, {110, 110}, Color(0.2f, 0.2f, 0.25f, 0.95f), "image/ui/ball");
    close->raycastTarget = true;
    Label("X", &close->transform(), kCentre, {}, {110, 110}, "X", 52);
    panel->m_btnClose = close->gameObject().AddComponent<engine::Button>();
    panel->m_btnClose->targetGraphic = close;
    panel->m_close = &close->gameObject();
    panel->m_close->SetActive(false);
    panel->m_btnClose->onClick.Subscribe([panel] { panel->OnClickClose(); });
    play->onClick.Subscribe([panel] { panel->OnClickPlay(); });
    return panel;
}

}  // namespace

HouseAdvert::~HouseAdvert() {
    if (m_panel) m_panel->m_owner = nullptr;
}

// Gone with its scene while showing: the showing ended unwatched.
HouseAdvertPanel::~HouseAdvertPanel() {
    // The comparison matters: after Closed, m_panel is null or already a newer advert, which this
    // destructor must not clear.
    if (m_owner && m_owner->m_panel == this) m_owner->m_panel = nullptr;
}

void HouseAdvert::Initialize(const std::string& gameId, bool, AdListener& listener) {
    if (gameId.empty()) {
        listener.OnInitializationFailed("no game id");
        return;
    }
    // Set before the callback, because Ads answers it by calling Load at once, and Load refuses
    // while m_init is false.
    m_init = true;
    listener.OnInitializationComplete();
}

void HouseAdvert::Load(const std::string& placementId, AdListener& listener) {
    if (!m_init) {
        listener.OnAdFailedToLoad(placementId, "not initialised");
        return;
    }
    m_loaded.insert(placementId);
    listener.OnAdLoaded(placementId);
}

void HouseAdvert::Show(const std::string& placementId, AdListener& listener) {
    // Checked before the erase, so a request refused because an advert is showing keeps its loaded
    // placement. The erase both tests for the load and uses it up: a Show needs a fresh Load
    // before the next one.
    if (m_panel) {
        listener.OnShowFailure(placementId, "an advert is already showing");
        return;
    }
    if (!m_loaded.erase(placementId)) {
        listener.OnShowFailure(placementId, "not loaded");
        return;
    }
    m_panel = BuildPanel();
    m_panel->m_owner = this;
    m_panel->m_placement = placementId;
    m_panel->m_listener = &listener;
    m_panel->Refresh();
    listener.OnShowStart(placementId);
}

void HouseAdvert::Closed(HouseAdvertPanel* panel, ShowCompletionState state) {
    if (panel != m_panel) return;
    // Cleared before the listener runs, so its callback may show another advert. Listener and
    // placement are copied out first because the panel is not to be read after Destroy.
    m_panel = nullptr;
    AdListener* listener = panel->m_listener;
    const std::string placement = panel->m_placement;
    engine::Destroy(&panel->gameObject());
    if (listener) listener->OnShowComplete(placement, state);
}

// Real seconds: the advert runs at its own pace whatever the table's time scale.
void HouseAdvertPanel::Update() {
    if (Finished()) return;
    m_fElapsed += engine::Time::unscaledDeltaTime();
    Refresh();
}

void HouseAdvertPanel::Refresh() {
    if (m_close) m_close->SetActive(m_fElapsed >= HouseAdvert::kCloseAt);
    if (!m_txtCount) return;
    if (Finished()) {
        m_txtCount->text = global::GetValue("ADS_DONE");
        return;
    }
    // Rounded up, so 4.2 seconds left reads 5 and 0.3 reads 1; the lower bound keeps the count
    // from showing 0 before the end text takes over.
    const int left = static_cast<int>(std::ceil(HouseAdvert::kLength - m_fElapsed));
    m_txtCount->text =
        referee::Format(global::GetValue("ADS_COUNTDOWN"), {std::to_string(std::max(left, 1))});
}

// The advert's own call to action: the network hears of the click; the advert runs on.
void HouseAdvertPanel::OnClickPlay() {
    if (m_listener) m_listener->OnShowClick(m_placement);
}

void HouseAdvertPanel::OnClickClose() {
    // The time is tested here too, not left to the hidden button alone. Closing between kCloseAt
    // and the end counts as Skipped, which Ads does not reward.
    if (!m_owner || m_fElapsed < HouseAdvert::kCloseAt) return;
    m_owner->Closed(this, Finished() ? ShowCompletionState::Completed : ShowCompletionState::Skipped);
}
