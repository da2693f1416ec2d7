#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/physics/collider_components.h"
#include "engine/physics/physics_scene.h"

namespace engine::physics {

void Rigidbody::Attached() {
    PhysicsScene& scene = PhysicsScene::Get();
    Transform& t = transform();
    m_transform = &t;
    t.Watch();
    BodyDesc d;
    d.position = t.position();
    d.rotation = t.rotation();
    d.userData = this;
    m_body = scene.m_world.CreateBody(d);
    m_body->Sleep();  // until the object is active
    m_writtenLocalPosition = t.localPosition();
    m_writtenLocalRotation = t.localRotation();
    m_seenChanges = t.changeStamp() - 1;  // the first Push looks
    m_bodyPosition = m_body->Position();
    m_bodyRotation = m_body->Rotation();
    scene.m_rigidbodies.push_back(this);
    scene.m_pushAll = true;  // its first Push looks
    // Colliders added before the body were scenery until now.
    for (ColliderComponent* c : gameObject().GetComponents<ColliderComponent>()) c->Rebuild();
}

Rigidbody::~Rigidbody() {
    PhysicsScene& scene = PhysicsScene::Get();
    if (m_active) --scene.m_activeBodies;
    std::vector<ColliderComponent*> colliders;
    colliders.swap(m_colliders);
    for (ColliderComponent* c : colliders) {
        scene.Unregister(c->m_collider);
        c->m_collider = nullptr;  // goes with the body
        c->m_rigidbody = nullptr;
    }
    scene.m_rigidbodies.erase(std::remove(scene.m_rigidbodies.begin(), scene.m_rigidbodies.end(), this),
                              scene.m_rigidbodies.end());
    scene.m_world.DestroyBody(m_body);
    // A collider left on a living object becomes scenery, once the object's component list is whole again.
    if (!gameObject().IsDestroying())
        for (ColliderComponent* c : colliders) scene.m_orphans.emplace_back(c);
}

void Rigidbody::OnEnable() {
    PhysicsScene& scene = PhysicsScene::Get();
    if (!m_active) ++scene.m_activeBodies;
    scene.m_pushAll = true;  // moves made while it was off reach the body at the next step
    m_active = true;
    m_body->WakeUp();
    for (ColliderComponent* c : m_colliders) c->ApplyEnabled();
}

void Rigidbody::OnDisable() {
    if (m_active) --PhysicsScene::Get().m_activeBodies;
    m_active = false;
    m_body->Sleep();
    for (ColliderComponent* c : m_colliders) c->ApplyEnabled();
}

void Rigidbody::PushTouched() {
    if (!m_active) {
        if (!m_body->IsSleeping()) m_body->Sleep();
        return;
    }
    const Transform& t = *m_transform;
    m_seenChanges = t.changeStamp();
    // Touched, but maybe set to what it held: only a real move teleports (and wakes) the body.
    if (!(t.localPosition() == m_writtenLocalPosition) || !(t.localRotation() == m_writtenLocalRotation)) {
        // Moved by the game: the body jumps there.
        m_body->SetPosition(t.position());
        m_body->SetRotation(t.rotation());
        m_writtenLocalPosition = t.localPosition();
        m_writtenLocalRotation = t.localRotation();
        m_bodyPosition = m_body->Position();
        m_bodyRotation = m_body->Rotation();
    }
    const Vector3 scale = t.localScale();
    for (ColliderComponent* c : m_colliders) c->FollowScale(scale);
}

}  // namespace engine::physics
