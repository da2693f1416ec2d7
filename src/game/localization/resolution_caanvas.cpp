#include "game/localization/resolution_caanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/screen.h"

namespace {

// The table's view from above keeps this share of the free space as a border.
constexpr float kBreathing = 0.97f;
// Canvas units kept between the thickness panel and either seat panel.
constexpr float kSeatGap = 12;

}  // namespace

ResolutionCaanvas::Band ResolutionCaanvas::BandFor(float r) {
    if (r < 1.3f) return kTablet4x5;
    if (r < 1.42f) return kTablet4x3;
    if (r < 1.51f) return kTablet3x2;
    if (r < 1.8f) return kPhone16x9;
    if (r < 2.1f) return kPhone2x1;
    return kAuthored;
}

float ResolutionCaanvas::RatioOf(int width, int height) {
    const float a = static_cast<float>(std::max(1, width)), b = static_cast<float>(std::max(1, height));
    return std::max(a, b) / std::min(a, b);
}

ResolutionCaanvas::Margins ResolutionCaanvas::MarginsFor(Band b) {
    // Left: the spin pad above the elevation and push gauges; right: the power slider and the match
    // menu; top: the seat panels and the thickness panel. The tablet keeps a wider top for its taller
    // canvas.
    // On a tablet the thickness panel drops below the seat panels and the menu lies along the bottom.
    if (IsTablet(b)) return {370, 230, 425, 170};
    return {370, 230, 232, 14};
}

float ResolutionCaanvas::MatchFor(Band b) {
    switch (b) {
        case kTablet4x5:
            return 0.489f;
        case kTablet4x3:
            return 0.6f;
        case kTablet3x2:
            return 0.773f;
        default:
            return 1;
    }
}

void ResolutionCaanvas::Awake() {
    Instance = this;
}

void ResolutionCaanvas::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ResolutionCaanvas::Start() {
    Resolution();
}

void ResolutionCaanvas::Update() {
    if (engine::Screen::width() != m_iWidth || engine::Screen::height() != m_iHeight)
        Resolution();
    else if (m_cam && std::fabs(m_cam->transform().eulerAngles().y - m_lastYaw) > 0.01f)
        Frame(m_lastScale, MarginsFor(m_band));
    // The practice buttons come and go with the game (solo practice, missions).
    if (PracticeShown() != m_bPracticeShown) PlaceTopStrip();
}

void ResolutionCaanvas::Resolution() {
    m_iWidth = engine::Screen::width();
    m_iHeight = engine::Screen::height();
    m_band = BandFor(RatioOf(m_iWidth, m_iHeight));
    ++m_iLayouts;

    const float match = MatchFor(m_band);
    if (m_scaler) m_scaler->matchWidthOrHeight = match;
    if (m_topScaler) m_topScaler->matchWidthOrHeight = match;
    PlaceTopStrip();
    PlaceMenu(IsTablet(m_band));

    // On a 16:9 phone the controls are see-through and leave the table while the player aims.
    m_bMenuHideActive = m_band == kPhone16x9;
    if (m_bMenuHideActive)
        SetAlpha(0.5f, 0.3f, 0.5f);
    else
        SetAlpha(1, 1, 1);

    const float scale = m_scaler
                            ? m_scaler->ScaleFor(static_cast<float>(m_iWidth), static_cast<float>(m_iHeight))
                            : static_cast<float>(m_iHeight) / 1080.0f;
    Frame(scale, MarginsFor(m_band));
}

// The top strip holds seat 0's panel, the practice buttons beside it, the thickness panel and seat
// 1's panel. Narrower phones shrink the seat panels; the thickness panel is centred in the gap left
// between the buttons (or seat 0) and seat 1, shrunk to fit, so nothing covers its percentage. Tablets
// drop it below the seat panels.
bool ResolutionCaanvas::PracticeShown() const {
    if (!m_PracticeButtons || !m_PracticeButtons->gameObject().activeInHierarchy()) return false;
    for (const engine::Transform* b : m_PracticeButtons->transform().children())
        if (b->gameObject().activeSelf()) return true;
    return false;
}

void ResolutionCaanvas::PlaceTopStrip() {
    const bool tablet = IsTablet(m_band);
    const float seatSize = m_band == kPhone16x9 ? 0.8f : m_band == kPhone2x1 ? 0.9f : 1.0f;
    for (engine::RectTransform* seat : m_Seats)
        if (seat) seat->transform().SetLocalScale({seatSize, seatSize, 1});
    if (m_MissionPanel) m_MissionPanel->transform().SetLocalScale({seatSize, seatSize, 1});
    m_bPracticeShown = PracticeShown();
    // A horizontal edge in the top canvas's units, from the anchor, pivot, size and scale (all seat
    // panels are anchored at the top corners).
    const float w = static_cast<float>(m_iWidth), h = static_cast<float>(m_iHeight);
    const float topScale = m_topScaler ? m_topScaler->ScaleFor(w, h) : 1;
    const float topWidth = topScale > 0 ? w / topScale : w;
    auto edge = [&](const engine::RectTransform& rt, float side) {
        return rt.anchorMin.x * topWidth + rt.anchoredPosition.x +
               (side - rt.pivot.x) * rt.sizeDelta.x * rt.transform().localScale().x;
    };
    const bool seats = m_Seats.size() == 2 && m_Seats[0] && m_Seats[1];
    if (m_PracticeButtons && seats)
        m_PracticeButtons->anchoredPosition = {edge(*m_Seats[0], 1) + kSeatGap,
                                               m_PracticeButtons->anchoredPosition.y};
    if (!m_Width) return;
    float size = m_band == kAuthored ? 1.0f : 0.9f, x = 0;
    const float ownScale = m_scaler ? m_scaler->ScaleFor(w, h) : topScale;
    if (!tablet && seats && ownScale > 0) {
        const float left = m_bPracticeShown ? edge(*m_PracticeButtons, 1) : edge(*m_Seats[0], 1);
        const float right = edge(*m_Seats[1], 0);
        // From the top canvas's units to the thickness panel's own canvas.
        const float k = topScale / ownScale;
        const float room = (right - left) * k - 2 * kSeatGap;
        size = std::clamp(room / std::max(1.0f, m_Width->sizeDelta.x), 0.4f, size);
        x = ((left + right) * 0.5f - topWidth * 0.5f) * k;
    }
    m_Width->transform().SetLocalScale({size, size, 1});
    m_Width->anchoredPosition = {x, tablet ? -240.0f : -40.0f};
}

void ResolutionCaanvas::SetClickView(int iType) {
    if (!m_bMenuHideActive) return;
    if (iType == 1)
        SetAlpha(0.5f, 0.7f, 0.5f);
    else if (iType == 0)
        SetAlpha(0, 0, 0);
}

// Authored: a column at the top right; tablet: a row at the bottom centre.
void ResolutionCaanvas::PlaceMenu(bool tablet) {
    engine::RectTransform* menu =
        m_RightMenu ? m_RightMenu->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!menu) return;
    const float n = static_cast<float>(m_btn.size());
    menu->anchorMin = menu->anchorMax = tablet ? engine::Vector2{0.5f, 0} : engine::Vector2{1, 1};
    menu->anchoredPosition = tablet ? engine::Vector2{-90.0f * (n - 1), 85} : engine::Vector2{-130, -120};
    for (size_t i = 0; i < m_btn.size(); ++i)
        if (m_btn[i]) {
            const float k = static_cast<float>(i);
            m_btn[i]->anchoredPosition = tablet ? engine::Vector2{180 * k, 0} : engine::Vector2{0, -130 * k};
        }
}

void ResolutionCaanvas::SetAlpha(float power, float spin, float menu) {
    for (engine::CanvasGroup* g : m_PowerGage)
        if (g) g->alpha = power;
    if (m_Spin) m_Spin->alpha = spin;
    if (m_RightMenu) m_RightMenu->alpha = menu;
}

// Straight down over the table: the camera's height sets the pixels per world unit, its x and z slide
// the table's centre onto the free rectangle's.
void ResolutionCaanvas::Frame(float scale, const Margins& m) {
    if (!m_cam) return;
    const float w = static_cast<float>(m_iWidth), h = static_cast<float>(m_iHeight);
    const float left = m.left * scale, right = w - m.right * scale;
    const float bottom = m.bottom * scale, top = h - m.top * scale;
    const float freeW = std::max(1.0f, right - left), freeH = std::max(1.0f, top - bottom);
    const float ppu = kBreathing * std::min(freeW / (2 * m_fTableHalfX), freeH / (2 * m_fTableHalfZ));
    const float tanHalf = std::tan(m_cam->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float height = (h * 0.5f) / (ppu * tanHalf);
    const float dx = (left + right) * 0.5f - w * 0.5f, dy = (bottom + top) * 0.5f - h * 0.5f;
    // The table's centre is the origin; the screen's axes follow the camera's turn (the 180° button).
    engine::Vector3 r = m_cam->transform().right(), u = m_cam->transform().up();
    r.y = u.y = 0;
    m_cam->transform().SetPosition(engine::Vector3{0, m_fRailTopY + height, 0} - r * (dx / ppu) -
                                   u * (dy / ppu));
    m_lastScale = scale;
    m_lastYaw = m_cam->transform().eulerAngles().y;
}
