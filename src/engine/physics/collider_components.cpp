/*
 * Ties scene objects to the colliders of the physics world. Rebuild gathers the object's material,
 * layer, tag and trigger flag into a description, lets the derived class's Make turn pose and
 * scale into a world shape, then registers the result with the scene and, for a ball, with its
 * Rigidbody; Release undoes those links. Later changes reach the live collider through its setters
 * or through Reshape. Material and trigger flag are also kept in the component, so values set
 * while no collider exists are used by the next Rebuild.
 */
#include "engine/physics/collider_components.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/physics/physics_scene.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics {

namespace {

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

ColliderComponent::~ColliderComponent() {
    Release();
}

// Unregisters before destroying, because the scene is handed the collider's pointer. Nulling both
// members makes a second call do nothing, which matters since Rebuild starts with a release.
void ColliderComponent::Release() {
    PhysicsScene& scene = PhysicsScene::Get();
    if (m_collider) {
        scene.Unregister(m_collider);
        scene.m_world.DestroyCollider(m_collider);
        m_collider = nullptr;
    }
    if (m_rigidbody) {
        auto& list = m_rigidbody->m_colliders;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        m_rigidbody = nullptr;
    }
}

void ColliderComponent::Rebuild() {
    Release();
    PhysicsScene& scene = PhysicsScene::Get();
    Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
    ColliderDesc d;
    d.material = m_material;
    d.layer = gameObject().layer;
    d.tag = gameObject().tag;
    d.trigger = m_trigger;
    d.userData = this;
    m_collider = Make(scene.m_world, rb ? &rb->body() : nullptr, d);
    // Asks the collider, not the object: box and plane ignore the body offered to Make, so beside
    // a Rigidbody they still become scenery and are not listed with it.
    if (m_collider->GetBody()) {
        m_rigidbody = rb;
        rb->m_colliders.push_back(this);
    }
    scene.Register(m_collider, this);
    ApplyEnabled();
}

void ColliderComponent::ApplyEnabled() {
    // A ball collides while its own switch and its Rigidbody's active flag are both on; scenery
    // has just the first condition.
    if (m_collider) m_collider->SetEnabled(m_on && (!m_rigidbody || m_rigidbody->m_active));
}

void ColliderComponent::OnEnable() {
    m_on = true;
    ApplyEnabled();
}

void ColliderComponent::OnDisable() {
    m_on = false;
    ApplyEnabled();
}

void ColliderComponent::SetMaterial(const PhysicsMaterial& m) {
    m_material = m;
    if (m_collider) m_collider->SetMaterial(m);
}

void ColliderComponent::SetTrigger(bool t) {
    m_trigger = t;
    if (m_collider) m_collider->SetTrigger(t);
}

void ColliderComponent::Refresh() {
    if (!m_collider) return;
    m_collider->SetTag(gameObject().tag);
    m_collider->SetLayer(gameObject().layer);
    Reshape();
}

float ColliderComponent::ScaleFactor() const {
    // Absolute values, so a mirrored scale such as (-2, 1, 1) still gives 2 rather than 1.
    Vector3 s = Abs(transform().lossyScale());
    return std::max(s.x, std::max(s.y, s.z));
}

void SphereCollider::SetRadius(float r) {
    // The negated comparison also refuses NaN, which r <= 0 would let through.
    if (!(r > 0) || !std::isfinite(r)) throw std::invalid_argument("sphere collider: radius must be > 0");
    m_radius = r;
    if (collider()) Reshape();
}

Collider* SphereCollider::Make(PhysicsWorld& world, Body* body, const ColliderDesc& desc) {
    m_scaleSeen = transform().localScale();
    // The floor keeps the radius above zero, as colliders require, when the object is scaled down
    // to nothing.
    float r = std::max(m_radius * ScaleFactor(), 1e-6f);
    return body ? world.AddSphere(body, r, desc) : world.AddStaticSphere(transform().position(), r, desc);
}

void SphereCollider::Reshape() {
    m_scaleSeen = transform().localScale();
    collider()->SetRadius(std::max(m_radius * ScaleFactor(), 1e-6f));
    if (!collider()->GetBody()) collider()->SetSphereCentre(transform().position());
}

void SphereCollider::FollowScale(Vector3 localScale) {
    // Exact comparison with the scale last used, so that steps without a resize cost no reshape.
    if (!(m_scaleSeen == localScale)) Reshape();
}

void BoxCollider::SetBox(Vector3 center, Vector3 size) {
    if (!(size.x >= 0 && size.y >= 0 && size.z >= 0))
        throw std::invalid_argument("box collider: size must be >= 0");
    m_center = center;
    m_size = size;
    if (collider()) Reshape();
}

Collider* BoxCollider::Make(PhysicsWorld& world, Body*, const ColliderDesc& desc) {
    const Transform& t = transform();
    // A size of (22, 1, 1) at scale 1 gives half extents (11, 0.5, 0.5). Abs keeps them from going
    // negative on a mirrored object.
    return world.AddStaticBox(t.TransformPoint(m_center), Vector3::Scale(m_size * 0.5f, Abs(t.lossyScale())),
                              t.rotation(), desc);
}

void BoxCollider::Reshape() {
    const Transform& t = transform();
    collider()->SetBox(t.TransformPoint(m_center), Vector3::Scale(m_size * 0.5f, Abs(t.lossyScale())),
                       t.rotation());
}

Collider* PlaneCollider::Make(PhysicsWorld& world, Body*, const ColliderDesc& desc) {
    const Transform& t = transform();
    // The offset is the plane's distance from the origin along its normal: up (0, 1, 0) at height
    // 2 gives 2.
    return world.AddStaticPlane(t.up(), Vector3::Dot(t.up(), t.position()), desc);
}

void PlaneCollider::Reshape() {
    const Transform& t = transform();
    collider()->SetPlane(t.up(), Vector3::Dot(t.up(), t.position()));
}

}  // namespace engine::physics
