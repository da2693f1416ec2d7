/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle and a local position for
 * a UI element, and converts points between the screen and the element. Sizes are computed on
 * demand by asking the parent, while positions are written to the Transform by ApplyLayout. World
 * corners and screen conversions therefore depend on the last layout pass, and parents must be
 * laid out for them to be right.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/ui/canvas.h"

namespace engine {

RectTransform* RectTransform::Create(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                                     Vector2 anchor, Vector2 pivot) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

// The parent's size comes from its own rect(), so this recurses up to the first ancestor without a
// RectTransform parent, whose size is just its sizeDelta. A child stretched over a 400 wide parent
// with sizeDelta.x = -20 is 380 wide and, with a centred pivot, starts at x = -190.
Rect RectTransform::rect() const {
    Vector2 parentSize{};
    if (RectTransform* p = parentRect()) parentSize = p->size();
    float w = parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    float h = parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

// Solves the formula in rect() for sizeDelta: 360 wide in a stretched 400 wide parent stores -40.
// The pivot stays put, so the edges move around it.
void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    Vector2 parentSize{};
    if (RectTransform* p = parentRect()) parentSize = p->size();
    if (horizontal)
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsets(Vector2 min, Vector2 max) {
    // The size delta has to be set first, as the next line reads it. Offsets 10 and -30 with a
    // centred pivot give -40 and a position of 10 - 20 = -10.
    sizeDelta = {max.x - min.x, max.y - min.y};
    anchoredPosition = {min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y};
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsets({0, 0}, {0, 0});
}

Vector2 RectTransform::LocalPivotPosition() const {
    RectTransform* p = parentRect();
    if (!p) return anchoredPosition;
    Rect pr = p->rect();
    // When the anchors are apart, the reference point lies between them at the pivot's fraction:
    // anchors 0 and 1 with pivot 0.5 give the parent's middle.
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {pr.x + pr.width * ax + anchoredPosition.x, pr.y + pr.height * ay + anchoredPosition.y};
}

void RectTransform::ApplyLayout() {
    if (!parentRect()) return;  // a root element keeps the position it was given
    Vector3 now = transform().localPosition();
    // Any difference from the last written value is an outside move: written 10, now 15, adds 5.
    // The first pass has nothing to compare with and ignores the Transform's x and y.
    if (m_hasWritten && (now.x != m_written.x || now.y != m_written.y)) {
        anchoredPosition.x += now.x - m_written.x;
        anchoredPosition.y += now.y - m_written.y;
    }
    Vector2 p = LocalPivotPosition();
    transform().SetLocalPosition({p.x, p.y, now.z});
    m_written = p;
    m_hasWritten = true;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Rect r = rect();
    Matrix4 m = transform().localToWorldMatrix();
    return {m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0}),
            m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0})};
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    // The element's plane is z = 0 in its own space; the overlay looks straight down the z axis.
    Matrix4 inv = transform().worldToLocalMatrix();
    Vector3 a = inv.MultiplyPoint3x4({screen.x, screen.y, 0});
    Vector3 b = inv.MultiplyPoint3x4({screen.x, screen.y, 1});
    Vector3 d = b - a;
    // Follows the line through a and b to where z is 0. If it runs parallel to the element's plane
    // there is no such point, and a is used unchanged.
    if (std::abs(d.z) > 1e-6f) a = a - d * (a.z / d.z);
    return {a.x, a.y};
}

void RectTransform::SetWorldPosition(Vector3 world) {
    Canvas::ForceUpdateCanvases();  // the parents' positions must be current
    Transform* parent = transform().parent();
    Vector3 local = parent ? parent->InverseTransformPoint(world) : world;
    Vector2 now = LocalPivotPosition();
    anchoredPosition.x += local.x - now.x;
    anchoredPosition.y += local.y - now.y;
    ApplyLayout();
    // Without a parent rectangle ApplyLayout returns early, so the position is written here,
    // keeping z.
    if (!parentRect()) transform().SetLocalPosition({local.x, local.y, transform().localPosition().z});
}

}  // namespace engine
