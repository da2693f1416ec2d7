/*
 * Keeps the shape and contact settings of one collider, which is a sphere, a plane or a box. Each
 * shape setter first checks that the collider is of its kind, then its values, and writes only
 * when both hold. Changes to a sphere or box end in RefreshBounds, which rebuilds the world-space
 * bounds. That step and the other setters bump a shared version counter, when one is attached, so
 * that its holder can tell that something changed.
 */
#include "engine/physics/collider.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/body.h"
#include "engine/physics/scalar_ops.h"

namespace engine::physics {

Collider::Collider(std::uint32_t id, ShapeType type, Body* body, const ColliderDesc& d, float defaultOffset)
    : m_id(id),
      m_type(type),
      m_body(body),
      m_material(d.material),
      m_layer(0),
      m_tag(d.tag),
      m_trigger(d.trigger),
      m_contactOffset(defaultOffset),
      m_userData(d.userData) {
    SetLayer(d.layer);
    // A negative offset in the description keeps the default passed in.
    if (d.contactOffset >= 0) SetContactOffset(d.contactOffset);
}

void Collider::SetRadius(float r) {
    if (m_type != ShapeType::Sphere)
        throw std::logic_error("collider: SetRadius on a collider that is no sphere");
    if (!(r > 0) || !std::isfinite(r))
        throw std::invalid_argument("collider: sphere radius must be a finite number > 0, got " +
                                    std::to_string(r));
    m_sphere.radius = r;
    // The body's inertia comes from its largest solid sphere, so a new radius can change it.
    if (m_body) m_body->RefreshInertia();
    RefreshBounds();
}

void Collider::SetSphereCentre(Vector3 c) {
    // A sphere that belongs to a body is refused, since its place follows from the body.
    if (m_type != ShapeType::Sphere || m_body)
        throw std::logic_error("collider: only a static sphere has its own centre");
    if (!Finite(c)) throw std::invalid_argument("collider: sphere centre is not finite");
    m_sphere.centre = c;
    RefreshBounds();
}

void Collider::SetPlane(Vector3 normal, float offset) {
    if (m_type != ShapeType::Plane)
        throw std::logic_error("collider: SetPlane on a collider that is no plane");
    float m = normal.Magnitude();
    if (!(m > 1e-6f) || !std::isfinite(m) || !std::isfinite(offset))
        throw std::invalid_argument("collider: plane needs a finite non-zero normal and a finite offset");
    // Only the normal is scaled: (0, 2, 0) with offset 1 is stored as (0, 1, 0) with offset 1.
    m_plane.normal = normal / m;
    m_plane.offset = offset;
}

void Collider::SetBox(Vector3 centre, Vector3 halfExtents, Quaternion rotation) {
    if (m_type != ShapeType::Box) throw std::logic_error("collider: SetBox on a collider that is no box");
    // Half extents of zero are allowed, so a box may be flat. NaN fails the checks.
    if (!Finite(centre) || !Finite(halfExtents) ||
        !(halfExtents.x >= 0 && halfExtents.y >= 0 && halfExtents.z >= 0))
        throw std::invalid_argument("collider: box needs a finite centre and finite half extents >= 0");
    if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
        !std::isfinite(rotation.w))
        throw std::invalid_argument("collider: box rotation is not finite");
    m_box.centre = centre;
    m_box.halfExtents = halfExtents;
    m_box.SetRotation(rotation);
    RefreshBounds();
}

void Collider::RefreshBounds() {
    Vector3 e;
    Vector3 c;
    if (m_type == ShapeType::Sphere) {
        c = m_sphere.centre;
        e = {m_sphere.radius, m_sphere.radius, m_sphere.radius};
    } else if (m_type == ShapeType::Box) {
        c = m_box.centre;
        const Vector3 h = m_box.halfExtents;
        for (int i = 0; i < 3; ++i) {
            Vector3 axis;
            axis[i] = 1;
            Vector3 local = m_box.DirToLocal(axis);  // world axis i in box space
            // The box's reach along world axis i: each half extent counts by how far its own axis
            // leans that way. Half extents (2, 1, 1) turned 45 degrees about z reach 0.707 * 2 +
            // 0.707 * 1, about 2.12, along x.
            e[i] = std::fabs(local.x) * h.x + std::fabs(local.y) * h.y + std::fabs(local.z) * h.z;
        }
    } else {
        return;  // planes are unbounded
    }
    m_boundsMin = c - e;
    m_boundsMax = c + e;
    if (m_shapeVersion) ++*m_shapeVersion;
}

void Collider::SetLayer(int layer) {
    if (layer < 0 || layer > 31)
        throw std::invalid_argument("collider: layer must be within 0..31, got " + std::to_string(layer));
    m_layer = layer;
    if (m_shapeVersion) ++*m_shapeVersion;
}

void Collider::SetMaterial(const PhysicsMaterial& m) {
    m_material = m;
    if (m_shapeVersion) ++*m_shapeVersion;
}

void Collider::SetTrigger(bool t) {
    m_trigger = t;
    if (m_shapeVersion) ++*m_shapeVersion;
}

void Collider::SetEnabled(bool e) {
    // Returns early so that a repeated call does not bump the version for nothing.
    if (m_enabled == e) return;
    m_enabled = e;
    if (m_shapeVersion) ++*m_shapeVersion;
}

void Collider::SetContactOffset(float offset) {
    if (!(offset >= 0) || !std::isfinite(offset))
        throw std::invalid_argument("collider: contact offset must be a finite number >= 0");
    m_contactOffset = offset;
    if (m_shapeVersion) ++*m_shapeVersion;
}

}  // namespace engine::physics
