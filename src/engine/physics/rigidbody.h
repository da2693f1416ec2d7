// A scene object's moving body. The body is made when the component is added, at the object's world pose;
// colliders on the same object become its surface. While the object is inactive its body sleeps and its
// colliders are off.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/body.h"

namespace engine::physics {

class ColliderComponent;
class SphereCollider;

class Rigidbody : public Component {
public:
    ~Rigidbody() override;
    Body& body() const { return *m_body; }
    const std::vector<ColliderComponent*>& colliders() const { return m_colliders; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    void Attached() override;

private:
    friend class PhysicsScene;
    friend class ColliderComponent;
    // Hands a transform the game touched to the body; untouched ones (most, most steps) cost a comparison.
    void Push() {
        if (m_active && m_transform->changeStamp() == m_seenChanges) return;
        PushTouched();
    }
    void PushTouched();
    // Writes the body's pose (already in the parent's space) into the transform and notes what it wrote,
    // so that the next Push can tell a move by the game. Bodies keep their rotations of unit length, so
    // the transform stores exactly what is written.
    void Pull(Vector3 bodyPosition, Quaternion bodyRotation, Vector3 local, Quaternion localRotation) {
        m_bodyPosition = bodyPosition;
        m_bodyRotation = bodyRotation;
        Transform& t = *m_transform;
        const bool seen = t.changeStamp() == m_seenChanges;
        t.SetLocalPose(local, localRotation);
        m_writtenLocalPosition = local;
        m_writtenLocalRotation = localRotation;
        // A change the last Push did not see (a new scale) is still looked at by the next one.
        if (seen) m_seenChanges = t.changeStamp();
    }

    Body* m_body = nullptr;
    Transform* m_transform = nullptr;  // the object's, which lives as long as the component
    std::vector<ColliderComponent*> m_colliders;
    bool m_active = false;
    Vector3 m_writtenLocalPosition;
    Quaternion m_writtenLocalRotation;
    // The transform's change stamp when it last matched the written pose and the colliders its scale.
    uint64_t m_seenChanges = 0;
    Vector3 m_bodyPosition;
    Quaternion m_bodyRotation;
};

}  // namespace engine::physics
