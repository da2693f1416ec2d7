#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/physics/collider_components.h"
#include "engine/physics/physics_scene.h"

namespace engine::physics {

void Rigidbody::Attached() {
    PhysicsScene& scene = PhysicsScene::Get();
    Transform& t = transform();
    m_transform = &t;
    BodyDesc d;
    d.position = t.position();
    d.rotation = t.rotation();
    d.userData = this;
    m_body = scene.m_world.CreateBody(d);
    m_body->Sleep();  // until the object is active
    m_writtenLocalPosition = t.localPosition();
    m_writtenLocalRotation = t.localRotation();
    m_bodyPosition = m_body->Position();
    m_bodyRotation = m_body->Rotation();
    scene.m_rigidbodies.push_back(this);
    // Colliders added before the body were scenery until now.
    for (ColliderComponent* c : gameObject().GetComponents<ColliderComponent>()) c->Rebuild();
}

Rigidbody::~Rigidbody() {
    PhysicsScene& scene = PhysicsScene::Get();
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
    m_active = true;
    m_body->WakeUp();
    for (ColliderComponent* c : m_colliders) c->ApplyEnabled();
}

void Rigidbody::OnDisable() {
    m_active = false;
    m_body->Sleep();
    for (ColliderComponent* c : m_colliders) c->ApplyEnabled();
}

void Rigidbody::Push() {
    if (!m_active) {
        if (!m_body->IsSleeping()) m_body->Sleep();
        return;
    }
    const Transform& t = *m_transform;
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

void Rigidbody::Pull(const Transform* parent, Vector3 parentPos, Quaternion parentRotInv,
                     Vector3 parentScale) {
    Transform& t = *m_transform;
    Vector3 p = m_body->Position();
    Quaternion q = m_body->Rotation();
    if (parent) {
        // The table usually stands unturned and unscaled: then only its position counts.
        const bool turned = !(parentRotInv == Quaternion{});
        Vector3 local = p - parentPos;
        if (turned) local = parentRotInv * local;
        if (!(parentScale == Vector3{1, 1, 1}))
            for (int i = 0; i < 3; ++i)
                if (parentScale[i] != 0) local[i] /= parentScale[i];
        t.SetLocalPosition(local);
        t.SetLocalRotation(turned ? parentRotInv * q : q);
    } else {
        t.SetLocalPosition(p);
        t.SetLocalRotation(q);
    }
    m_bodyPosition = p;
    m_bodyRotation = q;
}

void Rigidbody::KeepWritten() {
    const Transform& t = *m_transform;
    m_writtenLocalPosition = t.localPosition();
    m_writtenLocalRotation = t.localRotation();
}

}  // namespace engine::physics
