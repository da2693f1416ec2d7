/*
 * Holds a value between two bounds and shows it by moving the anchors of a fill and a handle. A
 * pointer position is converted to a fraction of the track and passed to SetNormalizedValue, while
 * Set limits the value, redraws and notifies. Layout then turns the anchors into positions, so
 * nothing here writes a position or size.
 */
#include "engine/ui/slider.h"

#include <cmath>

namespace engine {

void Slider::Awake() {
    Selectable::Awake();
    // Brings the starting value within the bounds and places the parts, without an event.
    Set(m_value, false);
}

float Slider::normalizedValue() const {
    if (std::abs(maxValue - minValue) < 1e-9f) return 0;
    return Mathf::InverseLerp(minValue, maxValue, m_value);
}

void Slider::Set(float v, bool notify) {
    // Sorted, so a slider with minValue above maxValue still has a valid range to clamp to.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != m_value;
    m_value = v;
    // Runs even when the value is the same, since the bounds may have changed and moved its
    // fraction. The event comes last, so handlers find value and anchors up to date.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(m_value);
}

RectTransform* Slider::Track() const {
    // The handle's anchors are fractions of its parent, so pointer positions must be measured
    // along that same rectangle. The fill's parent and then the slider's own rectangle stand in.
    if (handleRect)
        if (RectTransform* p = handleRect->parentRect()) return p;
    if (fillRect)
        if (RectTransform* p = fillRect->parentRect()) return p;
    return GetComponent<RectTransform>();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int axis = Axis();
    auto set = [&](Vector2& v, float f) { (axis == 0 ? v.x : v.y) = f; };
    if (fillRect) {
        // Across the axis the anchors keep spanning the parent. Along it, a fraction of 0.25 fills
        // 0..0.25, or 0.75..1 when reversed, with both handle anchors at 0.25 or 0.75.
        Vector2 mn{0, 0}, mx{1, 1};
        if (Reversed())
            set(mn, 1 - t);
        else
            set(mx, t);
        fillRect->anchorMin = mn;
        fillRect->anchorMax = mx;
    }
    if (handleRect) {
        Vector2 mn{0, 0}, mx{1, 1};
        float at = Reversed() ? 1 - t : t;
        set(mn, at);
        set(mx, at);
        handleRect->anchorMin = mn;
        handleRect->anchorMax = mx;
    }
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    Selectable::OnPointerDown(e);
    m_grabOffset = {};
    if (handleRect) {
        Vector2 local = handleRect->ScreenToLocal(e.position);
        if (handleRect->rect().Contains(local)) {
            Rect r = handleRect->rect();
            // A press 4 units right of the handle's centre is remembered, and UpdateDrag takes 4
            // off later positions, so the handle does not jump to the pointer.
            m_grabOffset = {local.x - r.center().x, local.y - r.center().y};
            return;  // grabbing the handle does not move it
        }
    }
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    // Checked on each move, so a drag stops having effect once the slider is switched off.
    if (!IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* track = Track();
    if (!track) return;
    Rect r = track->rect();
    Vector2 local = track->ScreenToLocal(e.position);
    local = {local.x - m_grabOffset.x, local.y - m_grabOffset.y};
    int axis = Axis();
    float length = axis == 0 ? r.width : r.height;
    if (length <= 0) return;
    // r.x is the track's low edge as seen from its pivot: for a 200 wide track with a centred
    // pivot it is -100, so local x 50 gives 150 / 200 = 0.75. Positions beyond the ends are held
    // at 0 or 1.
    float t = Mathf::Clamp01(axis == 0 ? (local.x - r.x) / length : (local.y - r.y) / length);
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

}  // namespace engine
