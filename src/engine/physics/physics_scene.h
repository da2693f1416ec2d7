// The physics world that the scene's Rigidbody and collider components join. Its owner (the match
// controller) configures it and steps it through Simulate; nothing steps it on its own.
//
//   PhysicsScene::Get().Configure(settings);
//   void FixedUpdate() override { PhysicsScene::Get().Simulate(Time::fixedDeltaTime()); }
//
// A step first hands transforms the game moved to their bodies (a teleport), steps the world, writes the
// moved bodies back into their transforms, then tells CollisionHandler components about contacts.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/world.h"

namespace engine::physics {

class PhysicsScene {
public:
    static PhysicsScene& Get();

    PhysicsWorld& World() { return m_world; }
    void Configure(const WorldSettings& settings) { m_world.SetSettings(settings); }
    void Simulate(float dt);

    // The component behind an engine collider made by a collider component, or null.
    static ColliderComponent* ComponentOf(const Collider* c);
    static GameObject* ObjectOf(const Collider* c);

private:
    friend class Rigidbody;
    friend class ColliderComponent;
    PhysicsScene();
    void PushTransforms();
    void PullTransforms();
    void Deliver();
    static CollisionHandler* HandlerOf(ColliderComponent& self, std::size_t index, Component* comp);

    void Register(const Collider* c, ColliderComponent* owner);
    void Unregister(const Collider* c);

    PhysicsWorld m_world;
    std::vector<Rigidbody*> m_rigidbodies;
    // Every step hands the bodies their transforms unless no body's transform was touched since the last
    // hand-over, none is new or switched back on, and none is off (an off body is put back to sleep).
    std::uint64_t m_pushedChanges = 0;  // Transform::WatchedChanges() at the last hand-over
    std::size_t m_activeBodies = 0;
    bool m_pushAll = true;
    // Colliders made by components, by id (ids only grow, so appending keeps the order).
    std::vector<std::pair<std::uint32_t, ColliderComponent*>> m_owners;
    struct Pending {
        ContactPhase phase;
        Ref<ColliderComponent> self, other;
        Vector3 point, normal;
        float impulse;
    };
    std::vector<Pending> m_pending;
    std::vector<Ref<ColliderComponent>> m_orphans;  // lost their body: scenery from the next step
};

}  // namespace engine::physics
