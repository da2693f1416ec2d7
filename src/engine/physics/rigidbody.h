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
    void Push();
    // Writes the body's pose into the transform and notes what it wrote, so that the next Push can tell
    // a move by the game.
    void Pull(const Transform* parent, Vector3 parentPos, Quaternion parentRotInv, Vector3 parentScale);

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
