// Position, rotation and scale of a scene object, relative to its parent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;
struct Lifecycle;

class Transform {
public:
    explicit Transform(GameObject* owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_owner; }

    // Local space
    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p) {
        m_localPosition = p;
        Changed();
    }
    Quaternion localRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion q);
    // Both at once, for a rotation already of unit length (a physics body's): stored as given.
    void SetLocalPose(Vector3 p, Quaternion unitRotation) {
        m_localPosition = p;
        m_localRotation = unitRotation;
        m_hasEulerHint = false;
        Changed();
    }
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s) {
        m_localScale = s;
        Changed();
    }
    // Degrees. Returns the angles last set when the rotation has not changed since, else [0, 360).
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(Vector3 deg);

    // World space
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

    void Translate(Vector3 d, bool worldSpace = false);
    void Rotate(Vector3 eulerDeg, bool worldSpace = false);
    void RotateAround(Vector3 point, Vector3 axis, float deg);
    void LookAt(Vector3 target, Vector3 up = Vector3::up());

    // Hierarchy
    Transform* parent() const { return m_parent; }
    // Keeps the world pose by default, as moving an object under another one in an editor does.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return m_children; }
    // Finds a descendant by name; "a/b" walks a path.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform* other) const;
    Transform* root();

    // Goes up whenever this transform's local position, rotation, scale or parent is set (to any value),
    // so a cache can tell in one comparison that nothing was touched. A parent's moves do not count.
    uint64_t changeStamp() const { return m_changes; }
    // A transform a physics body follows: its changes also count in WatchedChanges, so the physics can
    // tell in one comparison that the game touched none of them.
    void Watch() { m_watched = true; }
    static uint64_t WatchedChanges() { return s_watchedChanges; }

private:
    void Changed() {
        ++m_changes;
        if (m_watched) ++s_watchedChanges;
    }
    friend class GameObject;
    friend struct Lifecycle;
    GameObject* m_owner;
    Vector3 m_localPosition{};
    Quaternion m_localRotation{};
    Vector3 m_localScale{1, 1, 1};
    Vector3 m_eulerHint{};
    bool m_hasEulerHint = false;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    uint64_t m_changes = 0;
    bool m_watched = false;
    // Per thread: a scene and its physics live on one thread, and tools step scenes on several at once.
    inline static thread_local uint64_t s_watchedChanges = 0;
};

}  // namespace engine
