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
}

void ResolutionCaanvas::Resolution() {
    m_iWidth = engine::Screen::width();
    m_iHeight = engine::Screen::height();
    m_band = BandFor(RatioOf(m_iWidth, m_iHeight));
    ++m_iLayouts;

    const float match = MatchFor(m_band);
    if (m_scaler) m_scaler->matchWidthOrHeight = match;
    if (m_topScaler) m_topScaler->matchWidthOrHeight = match;
    if (m_Width) {
        float size = m_band == kAuthored ? 1.0f : 0.9f, x = 0;
        if (!IsTablet(m_band)) FitBetweenSeats(size, x);
        m_Width->transform().SetLocalScale({size, size, 1});
        m_Width->anchoredPosition = {x, IsTablet(m_band) ? -240.0f : -40.0f};
    }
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

// On phones the thickness panel shares the top strip with the seat panels: it is centred in the gap
// between them and shrunk to fit, so neither covers its percentage.
void ResolutionCaanvas::FitBetweenSeats(float& size, float& x) const {
    if (m_Seats.size() != 2 || !m_Seats[0] || !m_Seats[1] || !m_scaler || !m_topScaler) return;
    const float w = static_cast<float>(m_iWidth), h = static_cast<float>(m_iHeight);
    const float seatScale = m_topScaler->ScaleFor(w, h), ownScale = m_scaler->ScaleFor(w, h);
    if (seatScale <= 0 || ownScale <= 0) return;
    // A panel's horizontal edge in screen pixels, from its anchor, pivot and size.
    auto edge = [&](const engine::RectTransform& rt, float side) {
        const float anchor = rt.anchorMin.x * w;
        return anchor + (rt.anchoredPosition.x + (side - rt.pivot.x) * rt.sizeDelta.x) * seatScale;
    };
    const float left = edge(*m_Seats[0], 1), right = edge(*m_Seats[1], 0);
    const float room = (right - left) / ownScale - 2 * kSeatGap;
    const float width = std::max(1.0f, m_Width->sizeDelta.x);
    size = std::clamp(room / width, 0.4f, size);
    x = ((left + right) * 0.5f - w * 0.5f) / ownScale;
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
