// The surface of a body or a piece of static scenery: its shape, material, layer and tag, and an opaque
// pointer for the owner (the game puts its object there).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/contact_solver.h"
#include "engine/physics/material.h"
#include "engine/physics/shapes.h"

namespace engine::physics {

class Body;
class Collider;
class PhysicsWorld;

// A piece of scenery near a ball, with what the pair needs on every step worked out once.
struct NearbyScenery {
    Collider* collider;
    float friction, restitution, rollingFriction, spinningFriction;
    ImpactResponse impact;
    float touch;     // both contact offsets
    float radius;    // the scenery's own when it is a sphere, else 0
    Vector3 lo, hi;  // the scenery's bounds, widened by the ball's radius and both offsets; planes: unused
    bool plane;
    bool wall;  // see PhysicsMaterial::wall
};

struct ColliderDesc {
    PhysicsMaterial material{};
    int layer = 0;  // 0..31
    std::string tag{};
    bool trigger = false;         // found by queries, never pushes
    float contactOffset = -1.0f;  // below 0: the world's default
    void* userData = nullptr;
};

class Collider {
public:
    ShapeType Type() const { return m_type; }
    // World-space shape. A body's sphere is centred on the body.
    Sphere GetSphere() const { return m_body ? Sphere{m_body->Position(), m_sphere.radius} : m_sphere; }
    const Plane& GetPlane() const { return m_plane; }
    const Box& GetBox() const { return m_box; }

    float Radius() const { return m_sphere.radius; }
    void SetRadius(float r);  // spheres only; > 0; a body's inertia follows
    // Static colliders may be moved between steps.
    void SetSphereCentre(Vector3 c);
    void SetPlane(Vector3 normal, float offset);
    void SetBox(Vector3 centre, Vector3 halfExtents, Quaternion rotation);

    const PhysicsMaterial& Material() const { return m_material; }
    void SetMaterial(const PhysicsMaterial& m);
    bool IsTrigger() const { return m_trigger; }
    void SetTrigger(bool t);
    int Layer() const { return m_layer; }
    void SetLayer(int layer);
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return m_tag == tag; }
    float ContactOffset() const { return m_contactOffset; }
    void SetContactOffset(float offset);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool e);
    void* UserData() const { return m_userData; }
    void SetUserData(void* p) { m_userData = p; }

    Body* GetBody() const { return m_body; }
    // Unique for the world's lifetime; contact pairs are ordered by it.
    std::uint32_t Id() const { return m_id; }

private:
    friend class PhysicsWorld;
    Collider(std::uint32_t id, ShapeType type, Body* body, const ColliderDesc& desc, float defaultOffset);
    bool Solid() const { return m_enabled && !m_trigger; }
    void RefreshBounds();

    std::uint32_t m_id;
    ShapeType m_type;
    Body* m_body;
    Sphere m_sphere;
    Plane m_plane;
    Box m_box;
    PhysicsMaterial m_material;
    int m_layer;
    std::string m_tag;
    bool m_trigger;
    bool m_enabled = true;
    float m_contactOffset;
    void* m_userData;
    Vector3 m_boundsMin, m_boundsMax;         // world box around a static sphere or box, for quick rejection
    std::uint32_t* m_shapeVersion = nullptr;  // the world's, bumped when a shape changes
    // For a body's sphere: the solid scenery near it that it may touch, when last looked, and where it was
    // then. Any change of shape, material, layer or state of any collider looks again.
    std::vector<NearbyScenery> m_nearby;
    // All the solid scenery it meets, with the pair's figures worked out, as of the world's shapes then;
    // bounds not widened. The nearby list is drawn from it.
    std::vector<NearbyScenery> m_reachable;
    std::uint32_t m_reachableVersion = 0;
    Vector3 m_nearbyCentre;
    std::uint32_t m_nearbyVersion = 0;
    // The planes lead the list; the boxes after them are all farther than m_nearbyClear from where the
    // sphere was (each along one axis at least): until it has gone that far they need no test.
    std::size_t m_nearbyPlanes = 0;
    float m_nearbyClear = 0;
    // For a body's sphere rolling alone on a plane: that contact, kept here in place from step to step
    // instead of in the world's lists, so that it is neither merged nor reported while nothing about it
    // changes. Seen: met again by this step's search.
    Contact m_rolling;
    bool m_rollingKept = false;
    bool m_rollingSeen = false;
    std::uint32_t m_rollingVersion = 0;  // the world's shapes when the contact was last filled whole
};

}  // namespace engine::physics
