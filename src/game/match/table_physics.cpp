/*
 * Runs the table's physics and joins it to the scene's balls. Each Rigidbody creates its body in
 * Awake and adds itself to m_bodies, so the scene's TablePhysics has to exist first. Step then
 * advances the world and copies body poses back to the transforms, while Dispatch turns a
 * beginning contact into onCollisionEnter on each ball involved. Host and balls share ownership of
 * the world.
 */
#include "game/match/table_physics.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/transform.h"

using engine::Vector3;
using namespace engine::physics;

int TableLayers::NameToLayer(const std::string& name) {
    if (name == "ball") return kBall;
    if (name == "cusion") return kCusion;
    if (name == "cloth") return kCloth;
    if (name == "rail") return kRail;
    return -1;
}

WorldSettings TableWorldSettings() {
    WorldSettings s;
    s.gravity = {0, -200, 0};
    s.bounceThreshold = 0.01f;
    s.sleepThreshold = 0.15f;
    s.defaultContactOffset = 0.00001f;
    s.solverIterations = 16;
    s.velocityIterations = 10;
    return s;
}

const std::string& Collision::tag() const {
    // The tag is returned by reference, so the fallback must outlive the call.
    static const std::string untagged = "Untagged";
    return collider ? collider->Tag() : untagged;
}

TablePhysics::TablePhysics() : m_world(std::make_shared<PhysicsWorld>(TableWorldSettings())) {
    m_world->SetContactListener([this](const ContactEvent& e) { Dispatch(e); });
}

TablePhysics::~TablePhysics() {
    // Bodies may outlive this component by a moment (scene teardown order); they keep the world alive
    // but must not call back into us.
    m_world->SetContactListener(nullptr);
    // With its pointers nulled, a ball destroyed later skips DestroyBody, and its getters fall
    // back to the transform or to zero.
    for (Rigidbody* rb : m_bodies) rb->m_world.reset();
    for (Rigidbody* rb : m_bodies) rb->m_body = nullptr, rb->m_collider = nullptr;
}

void TablePhysics::Step(float dt) {
    m_world->Step(dt);
    ++m_steps;
    // Kinematic and disabled balls are left out, so their transforms keep what was set on them.
    for (Rigidbody* rb : m_bodies)
        if (rb->m_body && !rb->m_body->IsKinematic() && rb->m_collider->Enabled()) rb->FollowBody();
}

Collider* TablePhysics::AddBox(engine::GameObject* owner, Vector3 centre, Vector3 halfExtents,
                               const PhysicsMaterial& material, int layer, const std::string& tag,
                               engine::Quaternion rotation) {
    return m_world->AddStaticBox(centre, halfExtents, rotation,
                                 {.material = material, .layer = layer, .tag = tag, .userData = owner});
}

Collider* TablePhysics::AddPlane(engine::GameObject* owner, Vector3 normal, float offset,
                                 const PhysicsMaterial& material, int layer, const std::string& tag) {
    return m_world->AddStaticPlane(normal, offset,
                                   {.material = material, .layer = layer, .tag = tag, .userData = owner});
}

void TablePhysics::Dispatch(const ContactEvent& e) {
    if (e.phase != ContactPhase::Began) return;
    // Run once from each side. Two balls touching raise an event on both; a ball touching a static
    // cushion raises one on the ball only, as the cushion has no body.
    auto side = [&e](Collider* self, Collider* other, float sign) {
        auto* rb = static_cast<Rigidbody*>(self->UserData());
        if (!rb || !self->GetBody()) return;
        Collision c;
        c.collider = other;
        // UserData is untyped, so GetBody decides the cast: a collider with a body must carry its
        // Rigidbody, one without must carry a GameObject or null.
        c.rigidbody = other->GetBody() ? static_cast<Rigidbody*>(other->UserData()) : nullptr;
        c.gameObject =
            c.rigidbody ? &c.rigidbody->gameObject() : static_cast<engine::GameObject*>(other->UserData());
        c.point = e.point;
        c.normal = e.normal * sign;
        // c is a local, so a handler that wants to keep the collision must copy it.
        rb->onCollisionEnter.Invoke(c);
    };
    // A body's collider carries its Rigidbody; static scenery carries its object.
    side(e.a, e.b, 1.0f);
    side(e.b, e.a, -1.0f);
}

// ---------------------------------------------------------------------------------------------------------

Vector3 Rigidbody::position() const {
    return m_body ? m_body->Position() : transform().position();
}

void Rigidbody::SetPosition(Vector3 p) {
    // Both sides are written, since the transform would otherwise lag behind the body until the
    // next Step.
    transform().SetPosition(p);
    if (m_body) m_body->SetPosition(p);
}

Vector3 Rigidbody::velocity() const {
    return m_body ? m_body->Velocity() : Vector3{};
}
void Rigidbody::SetVelocity(Vector3 v) {
    if (m_body) m_body->SetVelocity(v);
}
Vector3 Rigidbody::angularVelocity() const {
    return m_body ? m_body->AngularVelocity() : Vector3{};
}
void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (m_body) m_body->SetAngularVelocity(w);
}

void Rigidbody::ApplyScale() {
    const float s = transform().lossyScale().x;
    // m_appliedScale starts at 0, so the first positive scale is applied; zero, negative and NaN
    // scales are ignored. Only x is read: radius 0.5 at scale 1.2 gives 0.6.
    if (!m_collider || s == m_appliedScale || !(s > 0)) return;
    m_collider->SetRadius(radius * s);
    m_appliedScale = s;
}

void Rigidbody::SetMaterial(const PhysicsMaterial& m) {
    material = m;
    if (m_collider) m_collider->SetMaterial(m);
}

void Rigidbody::Awake() {
    TablePhysics* host = TablePhysics::Instance;
    if (!host) {
        spdlog::error("Rigidbody on '{}': the scene has no TablePhysics; the ball will not move",
                      gameObject().name);
        // m_body and m_collider stay null, which the setters and the enable and disable handlers
        // check for.
        return;
    }
    m_world = host->SharedWorld();
    m_body = m_world->CreateBody({.position = transform().position(), .rotation = transform().rotation()});
    m_collider =
        m_world->AddSphere(m_body, radius, {.material = material, .layer = layer, .tag = gameObject().tag});
    m_collider->SetUserData(this);
    m_body->SetUserData(this);
    ApplyScale();
    host->m_bodies.push_back(this);
}

void Rigidbody::OnEnable() {
    if (!m_collider) return;
    m_collider->SetEnabled(true);
    // The transform may have been moved while the ball was hidden, so the body resumes from there.
    m_body->SetPosition(transform().position());
}

// A hidden ball takes no part in the play: nothing touches it and it does not fall.
void Rigidbody::OnDisable() {
    if (!m_collider) return;
    m_collider->SetEnabled(false);
    m_body->Sleep();
}

void Rigidbody::OnDestroy() {
    if (TablePhysics* host = TablePhysics::Instance) std::erase(host->m_bodies, this);
    // The body goes before the world reference, since the reset may free the world that owns it.
    // If the host went first, m_body is already null.
    if (m_world && m_body) m_world->DestroyBody(m_body);
    m_body = nullptr;
    m_collider = nullptr;
    m_world.reset();
}

void Rigidbody::FollowBody() {
    engine::Transform& t = transform();
    t.SetPosition(m_body->Position());
    t.SetRotation(m_body->Rotation());
}
