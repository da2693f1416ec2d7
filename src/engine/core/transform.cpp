/*
 * Stores a scene node's pose relative to its parent and works out the world pose on each call, so
 * a moving ancestor leaves nothing to refresh. World getters climb the parent links; world setters
 * convert into the parent's space and then use the local fields. Pose writes end in Changed(),
 * which moves the change stamp. Each child list's order is the sibling order.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

void Transform::SetLocalRotation(Quaternion q) {
    // The physics writes every body's rotation every step, already of unit length: skip the sqrt then.
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    m_localRotation = std::fabs(n - 1.0f) < 1e-6f ? q : q.Normalized();
    // Angles set earlier no longer describe this rotation, so localEulerAngles() must derive them
    // again.
    m_hasEulerHint = false;
    Changed();
}

Vector3 Transform::localEulerAngles() const {
    if (m_hasEulerHint) return m_eulerHint;
    return m_localRotation.EulerAngles();
}

void Transform::SetLocalEulerAngles(Vector3 deg) {
    m_localRotation = Quaternion::Euler(deg);
    m_eulerHint = deg;
    m_hasEulerHint = true;
    Changed();
}

Vector3 Transform::position() const {
    return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition;
}

void Transform::SetPosition(Vector3 p) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
    Changed();
}

Quaternion Transform::rotation() const {
    return m_parent ? m_parent->rotation() * m_localRotation : m_localRotation;
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(m_parent ? Quaternion::Inverse(m_parent->rotation()) * q : q);
}

// Multiplies scales component by component and ignores rotations, so under a turned, unevenly
// scaled parent it only approximates the real world scale.
Vector3 Transform::lossyScale() const {
    Vector3 s = m_localScale;
    for (Transform* p = m_parent; p; p = p->m_parent) s = Vector3::Scale(s, p->m_localScale);
    return s;
}

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = Matrix4::TRS(m_localPosition, m_localRotation, m_localScale);
    return m_parent ? m_parent->localToWorldMatrix() * local : local;
}

// A local d is turned by the world rotation but not scaled: (0, 0, 1) moves one world unit.
void Transform::Translate(Vector3 d, bool worldSpace) {
    SetPosition(position() + (worldSpace ? d : rotation() * d));
}

void Transform::Rotate(Vector3 eulerDeg, bool worldSpace) {
    Quaternion r = Quaternion::Euler(eulerDeg);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(m_localRotation * r);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float deg) {
    Quaternion q = Quaternion::AngleAxis(deg, axis);
    // With point (1, 0, 0), 180 degrees about y and position (3, 0, 0), the offset (2, 0, 0)
    // becomes (-2, 0, 0) and the result is (-1, 0, 0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - position();
    // A target closer than about 1e-6 gives no direction, so the rotation stays.
    if (d.SqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // Read the world pose before relinking; afterwards these getters would go through the new
    // parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    if (m_parent) std::erase(m_parent->m_children, this);
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // A zero parent scale cannot be divided out, so the world value is kept as the local one.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        m_localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    Changed();
    m_owner->OnParentChanged();
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return m_children[i];
}

Transform* Transform::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : m_children) {
        if (c->m_owner->name == head) {
            if (slash == std::string::npos) return c;
            // A miss goes on to the next child, so a later sibling of the same name can still
            // match the rest of the path.
            if (Transform* t = c->Find(path.substr(slash + 1))) return t;
        }
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return m_owner->RootIndex();
    auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    // The index counts in the list without this node: for [a, b, c], moving a to 1 gives [b, a,
    // c]. The clamp also brings SetAsLastSibling's size down to the end.
    std::erase(s, this);
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (m_parent) SetSiblingIndex(static_cast<int>(m_parent->m_children.size()));
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == other) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

}  // namespace engine
