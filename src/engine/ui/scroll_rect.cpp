/*
 * Moves a content rectangle inside a view in answer to drags, wheel steps, code and leftover
 * velocity. Each of these works out a new anchored position and passes it to SetContentPosition,
 * which holds locked axes and reports changes. CalculateOffset measures how far a planned position
 * leaves the view, and the movement type decides whether that is ignored, removed or softened.
 * During a drag LateUpdate only records velocity; after it, the same method glides and springs
 * back.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
// Pulls past the edge get harder the further they go.
float RubberDelta(float overStretch, float viewSize) {
    // The result approaches viewSize but never reaches it: an overshoot of 50 in a view of 100
    // gives about 21.6. An empty view would divide by zero, so it gives 0.
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize *
           (overStretch < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform& ScrollRect::View() const {
    // With no viewport set, the scroll view's own object must carry a RectTransform.
    return viewport ? *viewport : *GetComponent<RectTransform>();
}

Rect ScrollRect::ContentBounds() const {
    // Moving the content only changes its anchored position; the corners follow after a layout
    // pass, so one is run before they are read.
    Canvas::ForceUpdateCanvases();
    RectTransform& view = View();
    Matrix4 toView = view.transform().worldToLocalMatrix();
    auto corners = content->GetWorldCorners();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vector3& c : corners) {
        Vector3 p = toView.MultiplyPoint3x4(c);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (!content || movementType == MovementType::Unrestricted) return offset;
    Rect view = View().rect();
    Rect c = ContentBounds();
    auto axis = [](float cMin, float cMax, float vMin, float vMax) {
        // Content smaller than the view keeps its top / left edge at the view's.
        if (cMax - cMin < vMax - vMin) return vMax - cMax;
        // With a view of 0..100, content at 10..210 has a gap at the low end and returns -10;
        // content at -150..50 returns 50.
        if (cMin > vMin) return vMin - cMin;
        if (cMax < vMax) return vMax - cMax;
        return 0.0f;
    };
    if (horizontal) {
        float o = axis(c.xMin() + delta.x, c.xMax() + delta.x, view.xMin(), view.xMax());
        // A narrow content aligns left rather than right.
        if (c.width < view.width) o = view.xMin() - (c.xMin() + delta.x);
        offset.x = o;
    }
    if (vertical) offset.y = axis(c.yMin() + delta.y, c.yMax() + delta.y, view.yMin(), view.yMax());
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
    if (!content) return;
    if (!horizontal) p.x = content->anchoredPosition.x;
    if (!vertical) p.y = content->anchoredPosition.y;
    if (p.x == content->anchoredPosition.x && p.y == content->anchoredPosition.y) return;
    content->anchoredPosition = p;
    // Measured after the move, and stored before the event fires, so a handler that reads the
    // position sees the new one. Moves that leave the normalised value unchanged are not reported.
    Vector2 n = normalizedPosition();
    if (n.x != m_lastReported.x || n.y != m_lastReported.y) {
        m_lastReported = n;
        onValueChanged.Invoke(n);
    }
}

Vector2 ScrollRect::normalizedPosition() {
    if (!content) return {};
    Rect view = View().rect();
    Rect c = ContentBounds();
    auto axis = [](float cMin, float cSize, float vMin, float vSize) {
        // Content that fits has no range to divide by, so the answer is just 0 or 1. Otherwise
        // content 300 high in a view of 100, with its bottom 50 below the view's, gives 50 / 200 =
        // 0.25. Past an edge the value leaves 0..1.
        if (cSize <= vSize) return cMin > vMin ? 1.0f : 0.0f;
        return (vMin - cMin) / (cSize - vSize);
    };
    return {axis(c.xMin(), c.width, view.xMin(), view.width),
            axis(c.yMin(), c.height, view.yMin(), view.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    if (!content) return;
    Rect view = View().rect();
    Rect c = ContentBounds();
    Vector2 p = content->anchoredPosition;
    // Finds where the content's low edge should be and shifts by the difference from where it is.
    // Axes on which the content fits are left alone.
    if (horizontal && c.width > view.width) p.x += (view.xMin() - n.x * (c.width - view.width)) - c.xMin();
    if (vertical && c.height > view.height) p.y += (view.yMin() - n.y * (c.height - view.height)) - c.yMin();
    SetContentPosition(p);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // OnBeginDrag leaves the velocity alone, so this is where an earlier glide is stopped.
    m_velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content || !isActiveAndEnabled()) return;
    m_pointerStart = View().ScreenToLocal(e.pressPosition);  // the drag threshold is not lost
    m_contentStart = content->anchoredPosition;
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || !content) return;
    Vector2 local = View().ScreenToLocal(e.position);
    // Drags are in the view's space; the content moves in its parent's, usually the same scale.
    Vector2 p = m_contentStart + (local - m_pointerStart);
    // The planned position is rebuilt from the drag's start each time, so the softening below does
    // not pile up. The bounds are those of the current position, hence the difference is passed.
    Vector2 offset = CalculateOffset(p - content->anchoredPosition);
    p = p + offset;
    if (movementType == MovementType::Elastic) {
        Rect view = View().rect();
        // The position was just put back on the edge; taking away the softened offset, which has
        // the opposite sign to the pull, lets it go past by the reduced amount.
        if (offset.x != 0) p.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) p.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(p);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content || !isActiveAndEnabled()) return;
    Vector2 d = e.scrollDelta;
    d.y = -d.y;  // wheel up shows what is above: the content moves down
    if (vertical && !horizontal) {
        // With one scrolling axis, the stronger wheel direction drives it.
        if (std::abs(d.x) > std::abs(d.y)) d.y = d.x;
        d.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(d.y) > std::abs(d.x)) d.x = d.y;
        d.y = 0;
    }
    Vector2 p = content->anchoredPosition + d * scrollSensitivity;
    // Wheel steps stop at the edge even in Elastic mode, without any overshoot.
    if (movementType != MovementType::Unrestricted) p = p + CalculateOffset(p - content->anchoredPosition);
    m_velocity = {};
    SetContentPosition(p);
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    Vector2 pos = content->anchoredPosition;
    if (m_dragging) {
        if (inertia) {
            Vector2 v = (pos - m_prevPosition) * (1 / dt);
            // Blends towards the latest speed, by a fifth at dt = 0.02, so one uneven frame does
            // not set the glide after release.
            m_velocity = m_velocity + (v - m_velocity) * std::min(1.0f, dt * 10);
        }
        m_prevPosition = pos;
        return;
    }
    Vector2 offset = CalculateOffset({});
    if (offset.x == 0 && offset.y == 0 && m_velocity.x == 0 && m_velocity.y == 0) {
        // Kept current at rest too, so that the first frame of a drag does not measure a jump from
        // an old position.
        m_prevPosition = pos;
        return;
    }
    for (int axis = 0; axis < 2; ++axis) {
        float& p = axis == 0 ? pos.x : pos.y;
        float& v = axis == 0 ? m_velocity.x : m_velocity.y;
        float o = axis == 0 ? offset.x : offset.y;
        if (movementType == MovementType::Elastic && o != 0) {
            // Spring back over about `elasticity` seconds.
            float k = std::min(1.0f, dt / std::max(elasticity, 1e-3f) * 2.5f);
            // At dt = 0.016 and elasticity 0.1 the share k is 0.4: of an offset of 50, 20 is
            // covered this frame and 30 remains.
            p += o * k;
            // Closes the last half unit at once, as a share of the remainder would never quite
            // arrive.
            if (std::abs(o * (1 - k)) < 0.5f) p += o * (1 - k);
            v = 0;
        } else if (inertia) {
            // Raising the rate to dt makes the slowdown independent of the frame rate: 0.135
            // leaves about 37% after half a second.
            v *= std::pow(decelerationRate, dt);
            if (std::abs(v) < 1) v = 0;
            p += v * dt;
        } else {
            v = 0;
        }
    }
    // The glide above ignores the edges, so Clamped cuts the result back here before it is
    // applied.
    if (movementType == MovementType::Clamped) pos = pos + CalculateOffset(pos - content->anchoredPosition);
    SetContentPosition(pos);
    m_prevPosition = content->anchoredPosition;
}

}  // namespace engine
