// The physics world of the Game scene and the component that puts a ball's body into it.
//
// The match controller owns the world's settings and steps it (GameManager::FixedUpdate); nothing steps
// it on its own. Static scenery (cloth, cushions, rails) is added straight to World() by the scene
// builder; balls carry a Rigidbody, whose transform follows the body after every step and whose
// onCollisionEnter fires when its body begins touching something.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/physics/physics.h"

// Layers the table is made of. The aim guide sweeps against "ball" and "cusion".
struct TableLayers {
    static constexpr int kBall = 8;
    static constexpr int kCusion = 9;
    static constexpr int kCloth = 10;
    static constexpr int kRail = 11;
    // -1 for a name that is none of the above.
    static int NameToLayer(const std::string& name);
    static std::uint32_t Mask(int layer) { return layer < 0 ? 0u : 1u << layer; }
};

// The world settings the ball tuning was made under; they are not meant to change.
engine::physics::WorldSettings TableWorldSettings();

class Rigidbody;

// What a body learns when it begins touching another collider.
struct Collision {
    engine::physics::Collider* collider = nullptr;  // the other side
    engine::GameObject* gameObject = nullptr;       // its object, when it has one
    Rigidbody* rigidbody = nullptr;                 // its ball body, when it is one
    engine::Vector3 point;                          // first contact point
    engine::Vector3 normal;                         // towards this body
    const std::string& tag() const;
};

class TablePhysics : public engine::Single<TablePhysics> {
public:
    TablePhysics();
    ~TablePhysics() override;

    engine::physics::PhysicsWorld& World() { return *m_world; }
    const std::shared_ptr<engine::physics::PhysicsWorld>& SharedWorld() const { return m_world; }

    // One step of the world, then every moved body's transform follows it.
    void Step(float dt);
    int64_t StepCount() const { return m_steps; }

    // Static scenery, tagged and layered; userData is the scene object it belongs to.
    engine::physics::Collider* AddBox(engine::GameObject* owner, engine::Vector3 centre,
                                      engine::Vector3 halfExtents,
                                      const engine::physics::PhysicsMaterial& material, int layer,
                                      const std::string& tag, engine::Quaternion rotation = {});
    engine::physics::Collider* AddPlane(engine::GameObject* owner, engine::Vector3 normal, float offset,
                                        const engine::physics::PhysicsMaterial& material, int layer,
                                        const std::string& tag);

private:
    friend class Rigidbody;
    void Dispatch(const engine::physics::ContactEvent& e);
    std::shared_ptr<engine::physics::PhysicsWorld> m_world;
    std::vector<Rigidbody*> m_bodies;
    int64_t m_steps = 0;
};

// A ball's body: a dynamic sphere of `radius` times the object's scale.
class Rigidbody : public engine::Component {
public:
    // Set before the object wakes.
    float radius = 0.5f;
    engine::physics::PhysicsMaterial material{};
    int layer = TableLayers::kBall;

    engine::Event<const Collision&> onCollisionEnter;

    engine::physics::Body* body() const { return m_body; }
    engine::physics::Collider* collider() const { return m_collider; }

    engine::Vector3 position() const;
    // Teleports the body and its object.
    void SetPosition(engine::Vector3 p);
    engine::Vector3 velocity() const;
    void SetVelocity(engine::Vector3 v);
    engine::Vector3 angularVelocity() const;
    void SetAngularVelocity(engine::Vector3 w);
    // Re-reads the object's scale into the collider's radius.
    void ApplyScale();
    // The collider's material is replaced as a whole, as assigning a material to a collider does.
    void SetMaterial(const engine::physics::PhysicsMaterial& m);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class TablePhysics;
    void FollowBody();
    std::shared_ptr<engine::physics::PhysicsWorld> m_world;
    engine::physics::Body* m_body = nullptr;
    engine::physics::Collider* m_collider = nullptr;
    float m_appliedScale = 0;
};
