// What a scene object's components hear of its contacts, through the physics components.
#pragma once

#include "engine/core/math.h"
#include "engine/physics/contact_event.h"

namespace engine {
class GameObject;
}

namespace engine::physics {

class ColliderComponent;
class Rigidbody;

struct Collision {
    GameObject* gameObject = nullptr;       // the partner
    ColliderComponent* collider = nullptr;  // the partner's collider
    Rigidbody* rigidbody = nullptr;         // the partner's body, null for scenery
    ColliderComponent* ownCollider = nullptr;
    Vector3 point;   // first contact point
    Vector3 normal;  // unit, from the partner towards this object
    float impulse = 0;
};

// A component that also derives from this hears the contacts of its object's colliders. Calls come after
// the step that found them, with the transforms already moved.
class CollisionHandler {
public:
    virtual ~CollisionHandler() = default;
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}  // only when the world reports stays
    virtual void OnCollisionExit(const Collision&) {}
};

}  // namespace engine::physics
