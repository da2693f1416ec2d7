// Collider components: a sphere (a ball, when the object has a Rigidbody; otherwise scenery), a box and a
// plane (scenery). The shape follows the object's world pose and scale when the component is added and
// whenever Refresh is called; a ball's radius follows its object's scale on every step. Tag and layer are
// the object's, taken at the same moments.
#pragma once

#include <typeinfo>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace engine::physics {

class CollisionHandler;
class Rigidbody;

class ColliderComponent : public Component {
public:
    ~ColliderComponent() override;
    Collider* collider() const { return m_collider; }
    Rigidbody* attachedRigidbody() const { return m_rigidbody; }

    const PhysicsMaterial& material() const { return m_material; }
    void SetMaterial(const PhysicsMaterial& m);
    bool isTrigger() const { return m_trigger; }
    void SetTrigger(bool t);
    // Re-reads the object's pose, scale, tag and layer.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

protected:
    void Attached() override { Rebuild(); }
    virtual Collider* Make(PhysicsWorld& world, Body* body, const ColliderDesc& desc) = 0;
    virtual void Reshape() = 0;  // the shape from the object's pose and scale
    // Each step, for a body's collider, with its object's local scale (the body's object is its own).
    virtual void FollowScale(Vector3 /*localScale*/) {}
    float ScaleFactor() const;  // largest axis of the object's world scale

private:
    friend class Rigidbody;
    friend class PhysicsScene;
    void Rebuild();
    void Release();
    void ApplyEnabled();

    Collider* m_collider = nullptr;
    Rigidbody* m_rigidbody = nullptr;
    PhysicsMaterial m_material;
    bool m_trigger = false;
    bool m_on = false;
    // The object's components as the last contact found them, by position: a component still at its
    // place with the same type is the same handler (or none) without asking the type system again.
    struct HandlerSeen {
        const Component* component = nullptr;
        const std::type_info* type = nullptr;
        CollisionHandler* handler = nullptr;
    };
    std::vector<HandlerSeen> m_handlersSeen;
};

class SphereCollider : public ColliderComponent {
public:
    float radius() const { return m_radius; }
    void SetRadius(float r);  // in the object's units: the world radius is r times its scale

protected:
    Collider* Make(PhysicsWorld& world, Body* body, const ColliderDesc& desc) override;
    void Reshape() override;
    void FollowScale(Vector3 localScale) override;

private:
    float m_radius = 0.5f;
    Vector3 m_scaleSeen;
};

class BoxCollider : public ColliderComponent {
public:
    Vector3 size() const { return m_size; }
    Vector3 center() const { return m_center; }
    void SetBox(Vector3 center, Vector3 size);  // in the object's units

protected:
    Collider* Make(PhysicsWorld& world, Body* body, const ColliderDesc& desc) override;
    void Reshape() override;

private:
    Vector3 m_size{1, 1, 1};
    Vector3 m_center{};
};

// An endless solid below the plane through the object's position, facing along the object's up axis.
class PlaneCollider : public ColliderComponent {
protected:
    Collider* Make(PhysicsWorld& world, Body* body, const ColliderDesc& desc) override;
    void Reshape() override;
};

}  // namespace engine::physics
