/*
 * Holds the state of one moving body and guards each way of changing it. Setters refuse non-finite
 * input before they write, then keep the derived values in line: mass feeds the inertia, and a new
 * drag drops the cached drag factors. Forces and accelerations are only summed here for the next
 * step, while impulses and velocity changes alter the velocity at once. Falling asleep, waking and
 * switching kinematic also bump a counter shared with the world.
 */
#include "engine/physics/body.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/scalar_ops.h"

namespace engine::physics {

namespace {

void RequireFinite(Vector3 v, const char* what) {
    if (!Finite(v)) throw std::invalid_argument(std::string("physics body: ") + what + " is not finite");
}

void RequireAtLeast(float value, float min, const char* what) {
    // Written as a negated >= so that NaN, which fails every comparison, is refused too.
    if (!(value >= min) || !std::isfinite(value))
        throw std::invalid_argument(std::string("physics body: ") + what + " must be a finite number >= " +
                                    std::to_string(min) + ", got " + std::to_string(value));
}

}  // namespace

Body::Body(std::uint32_t id, const BodyDesc& d, float defaultSleepThreshold)
    : m_id(id),
      m_position(d.position),
      m_rotation(d.rotation.Normalized()),
      m_velocity(d.velocity),
      m_angularVelocity(d.angularVelocity),
      m_mass(1),
      m_drag(0),
      m_angularDrag(0),
      m_maxDepenetrationVelocity(1e32f),
      m_maxAngularVelocity(7),
      m_sleepThreshold(d.sleepThreshold >= 0 ? d.sleepThreshold : defaultSleepThreshold),
      m_kinematic(d.kinematic),
      m_useGravity(d.useGravity),
      m_constraints(d.constraints),
      m_userData(d.userData) {
    RequireFinite(d.position, "position");
    RequireFinite(d.velocity, "velocity");
    RequireFinite(d.angularVelocity, "angular velocity");
    // The setters replace the placeholder values above with checked ones. SetMass also works out
    // the first inertia; with no colliders yet it uses the fallback radius.
    SetMass(d.mass);
    SetDrag(d.drag);
    SetAngularDrag(d.angularDrag);
    SetMaxAngularVelocity(d.maxAngularVelocity);
    SetMaxDepenetrationVelocity(d.maxDepenetrationVelocity);
    if (m_kinematic) m_velocity = m_angularVelocity = {};
    ZeroFrozenAxes();
}

void Body::SetPosition(Vector3 p) {
    RequireFinite(p, "position");
    m_position = p;
    WakeUp();
}

void Body::SetRotation(Quaternion q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        throw std::invalid_argument("physics body: rotation is not finite");
    m_rotation = q.Normalized();
}

void Body::SetVelocity(Vector3 v) {
    RequireFinite(v, "velocity");
    if (m_kinematic) return;
    m_velocity = Mask(v, m_constraints, kFreezePositionX);
    if (m_velocity.SqrMagnitude() > 0) WakeUp();
}

void Body::SetAngularVelocity(Vector3 w) {
    RequireFinite(w, "angular velocity");
    if (m_kinematic) return;
    m_angularVelocity = Mask(w, m_constraints, kFreezeRotationX);
    if (m_angularVelocity.SqrMagnitude() > 0) WakeUp();
}

Vector3 Body::PointVelocity(Vector3 p) const {
    // The spin adds w x r. Turning at (0, 0, 2), a point at (1, 0, 0) from the centre gains (0, 2,
    // 0).
    return m_velocity + Vector3::Cross(m_angularVelocity, p - m_position);
}

void Body::SetMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass))
        throw std::invalid_argument("physics body: mass must be a finite number > 0, got " +
                                    std::to_string(mass));
    m_mass = mass;
    RefreshInertia();
}

void Body::SetDrag(float drag) {
    RequireAtLeast(drag, 0, "drag");
    m_drag = drag;
    // No step has a negative length, so -1 never matches and the drag factors must be worked out
    // anew.
    m_dragStep = -1;
}

void Body::SetAngularDrag(float drag) {
    RequireAtLeast(drag, 0, "angular drag");
    m_angularDrag = drag;
    m_dragStep = -1;
}

void Body::SetMaxAngularVelocity(float w) {
    RequireAtLeast(w, 0, "maximum angular velocity");
    m_maxAngularVelocity = w;
}

void Body::SetMaxDepenetrationVelocity(float v) {
    RequireAtLeast(v, 0, "maximum depenetration velocity");
    m_maxDepenetrationVelocity = v;
}

Vector3 Body::InertiaTensor() const {
    return {m_inertia, m_inertia, m_inertia};
}

// Must run whenever the mass or a sphere's radius changes, since four stored values depend on
// them. Triggers and other shapes do not count, and without a solid sphere the radius is taken as
// 0.5. Mass 2 with radius 0.5 gives an inertia of 0.4 * 2 * 0.25 = 0.2, its inverse 5 and 0.1 per
// unit of mass.
void Body::RefreshInertia() {
    float r = 0;
    for (const Collider* c : m_colliders)
        if (c->Type() == ShapeType::Sphere && !c->IsTrigger()) r = std::max(r, c->Radius());
    if (r <= 0) r = 0.5f;
    m_inertia = 0.4f * m_mass * r * r;
    m_invMass = 1.0f / m_mass;
    m_invInertia = 1.0f / m_inertia;
    m_inertiaPerMass = m_inertia / m_mass;
}

void Body::SetKinematic(bool kinematic) {
    // Setting the same state again must not wipe the velocities and pending forces.
    if (kinematic == m_kinematic) return;
    m_kinematic = kinematic;
    m_velocity = m_angularVelocity = {};
    m_force = m_torque = m_acceleration = m_angularAcceleration = {};
    m_forcesPending = false;
    m_sleeping = false;
    m_sleepTimer = 0;
    StillChanged();
}

void Body::SetConstraints(std::uint8_t constraints) {
    // Keeps the six axis flags only: 0xFF becomes 0x7E. Speed the body already has along a newly
    // frozen axis is then removed.
    m_constraints = constraints & kFreezeAll;
    ZeroFrozenAxes();
}

void Body::ZeroFrozenAxes() {
    m_velocity = Mask(m_velocity, m_constraints, kFreezePositionX);
    m_angularVelocity = Mask(m_angularVelocity, m_constraints, kFreezeRotationX);
}

void Body::AddForce(Vector3 f, ForceMode mode) {
    RequireFinite(f, "force");
    if (m_kinematic) return;
    switch (mode) {
        // Force and acceleration have separate sums because only the force depends on the mass.
        case ForceMode::Force:
            m_force += f;
            m_forcesPending = true;
            break;
        case ForceMode::Acceleration:
            m_acceleration += f;
            m_forcesPending = true;
            break;
        case ForceMode::Impulse:
            // An impulse of 3 on a mass of 2 adds a speed of 1.5 straight away.
            m_velocity += Mask(f / m_mass, m_constraints, kFreezePositionX);
            break;
        case ForceMode::VelocityChange:
            m_velocity += Mask(f, m_constraints, kFreezePositionX);
            break;
    }
    // Even a zero force wakes the body, unlike a zero velocity in SetVelocity.
    WakeUp();
}

void Body::AddTorque(Vector3 t, ForceMode mode) {
    RequireFinite(t, "torque");
    if (m_kinematic) return;
    switch (mode) {
        case ForceMode::Force:
            m_torque += t;
            m_forcesPending = true;
            break;
        case ForceMode::Acceleration:
            m_angularAcceleration += t;
            m_forcesPending = true;
            break;
        case ForceMode::Impulse:
            m_angularVelocity += Mask(t / m_inertia, m_constraints, kFreezeRotationX);
            break;
        case ForceMode::VelocityChange:
            m_angularVelocity += Mask(t, m_constraints, kFreezeRotationX);
            break;
    }
    WakeUp();
}

void Body::AddForceAtPosition(Vector3 f, Vector3 p, ForceMode mode) {
    // Checked before AddForce, so a bad point cannot leave the push applied without its turn.
    RequireFinite(p, "force position");
    AddForce(f, mode);
    // Lever arm first: an arm of (0, 1, 0) and a force of (2, 0, 0) give a torque of (0, 0, -2).
    AddTorque(Vector3::Cross(p - m_position, f), mode);
}

void Body::Sleep() {
    if (m_kinematic) return;
    m_velocity = m_angularVelocity = {};
    m_force = m_torque = m_acceleration = m_angularAcceleration = {};
    m_forcesPending = false;
    // Looked at before the flag is set, so that sleeping twice bumps the counter once.
    if (!m_sleeping) StillChanged();
    m_sleeping = true;
}

void Body::WakeUp() {
    // The counter moves only on a real change, but the timer restarts on each call, so an awake
    // body must earn its sleep from the beginning.
    if (m_sleeping) StillChanged();
    m_sleeping = false;
    m_sleepTimer = 0;
}

}  // namespace engine::physics
