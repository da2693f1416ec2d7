/*
 * Keeps the list of enabled canvases, fits the root ones to the screen and walks their graphics in
 * drawing order. UpdateLayout must run before positions are read, since it sets the canvas
 * transform and then lays out the tree beneath it. Drawing and pointer hits can share
 * VisitGraphics, so both see the same order and clipping.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_render_pass.h"

namespace engine {

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    m_order = s_nextOrder++;
    EventSystem::Ensure();
}

void Canvas::OnEnable() {
    if (std::find(s_canvases.begin(), s_canvases.end(), this) == s_canvases.end()) s_canvases.push_back(this);
    UiRenderPass::EnsureAttached();
}

void Canvas::LateUpdate() {
    // A window (and its render system) may be made after the scene: draw into it once it exists.
    UiRenderPass::EnsureAttached();
}

void Canvas::OnDisable() {
    std::erase(s_canvases, this);
}

RectTransform& Canvas::rectTransform() const {
    return *GetComponent<RectTransform>();
}

namespace {
// Parents are laid out before their children, whose rectangles depend on them. Objects without a
// RectTransform are passed through, so elements below them are still reached.
void LayOut(Transform& t) {
    for (Transform* c : t.children()) {
        if (auto* rt = c->gameObject().GetComponent<RectTransform>()) rt->ApplyLayout();
        LayOut(*c);
    }
}
}  // namespace

void Canvas::UpdateLayout() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    auto* scaler = GetComponent<CanvasScaler>();
    m_scaleFactor = scaler && scaler->enabled() ? scaler->ScaleFor(w, h) : 1.0f;
    // Written as a negation so that NaN also falls back to 1, as does the zero scale of a screen
    // with no size; the divisions below need a positive scale.
    if (!(m_scaleFactor > 1e-4f)) m_scaleFactor = 1;
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {0, 0};
    // On a 1600 x 720 screen, a scaler with an 800 x 600 reference that follows the width gives
    // scale 2 and a canvas of 800 x 360 units.
    rt->sizeDelta = {w / m_scaleFactor, h / m_scaleFactor};
    transform().SetLocalPosition({w / 2, h / 2, 0});
    transform().SetLocalRotation({});
    transform().SetLocalScale({m_scaleFactor, m_scaleFactor, m_scaleFactor});
    LayOut(transform());
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : s_canvases) {
        // A canvas under an enabled canvas is not a root: it is walked as part of that ancestor's
        // tree. If the ancestor is disabled, it becomes a root itself.
        bool nested = false;
        for (Transform* p = c->transform().parent(); p && !nested; p = p->parent())
            if (auto* pc = p->gameObject().GetComponent<Canvas>(); pc && pc->isActiveAndEnabled())
                nested = true;
        if (!nested && c->isActiveAndEnabled()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->m_order < b->m_order;
    });
    return out;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : RootCanvases()) c->UpdateLayout();
}

namespace {
// The corners may be rotated, so this is the upright box enclosing them, not the exact shape.
Rect ScreenBounds(const RectTransform& rt) {
    auto c = rt.GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

// `clip` and `hasClip` are passed by value, so a mask narrows the area for its own object and what
// lies below it, but not for its siblings.
void Visit(Transform& t, bool hasClip, Rect clip, const std::function<void(Graphic&, const Rect*)>& visit) {
    GameObject& go = t.gameObject();
    if (!go.activeSelf() || go.IsDestroying()) return;
    if (auto* mask = go.GetComponent<RectMask2D>(); mask && mask->enabled()) {
        if (auto* rt = go.GetComponent<RectTransform>()) {
            Rect r = ScreenBounds(*rt);
            clip = hasClip ? clip.Intersect(r) : r;
            hasClip = true;
        }
    }
    for (Graphic* g : go.GetComponents<Graphic>())
        if (g->enabled()) visit(*g, hasClip ? &clip : nullptr);
    for (Transform* c : t.children()) Visit(*c, hasClip, clip, visit);
}
}  // namespace

void VisitGraphics(Canvas& canvas, const std::function<void(Graphic&, const Rect* clip)>& visit) {
    if (!canvas.isActiveAndEnabled()) return;
    Visit(canvas.transform(), false, {}, visit);
}

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Blending logarithms treats doubling and halving alike. For 1600 x 600 against 800 x 600 the
    // logs are 1 and 0, so a match of 0.5 gives 2^0.5, about 1.41. Expand at 1600 x 720 takes the
    // smaller of 2 and 1.2.
    float lw = std::log2(screenWidth / referenceResolution.x);
    float lh = std::log2(screenHeight / referenceResolution.y);
    if (screenMatchMode == MatchMode::Expand) return std::exp2(std::min(lw, lh));
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

}  // namespace engine
