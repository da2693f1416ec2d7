// A moving body: a ball, a shard. Static scenery has no body; its colliders stand alone in the world.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine::physics {

class Collider;
class PhysicsWorld;

// How AddForce and AddTorque read their vector.
enum class ForceMode : std::uint8_t {
    Force,           // mass-dependent, spread over the next step
    Acceleration,    // mass-independent, spread over the next step
    Impulse,         // mass-dependent, at once
    VelocityChange,  // mass-independent, at once
};

// Axes a body may not move along or turn about, in world space.
enum Constraint : std::uint8_t {
    kConstraintNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

struct BodyDesc {
    Vector3 position{};
    Quaternion rotation{};
    Vector3 velocity{};
    Vector3 angularVelocity{};
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7.0f;
    float maxDepenetrationVelocity = 1e32f;
    bool kinematic = false;
    bool useGravity = true;
    std::uint8_t constraints = kConstraintNone;
    float sleepThreshold = -1.0f;  // below 0: the world's
    void* userData = nullptr;
};

class Body {
public:
    Vector3 Position() const { return m_position; }
    // Teleports the body (no sweep) and wakes it.
    void SetPosition(Vector3 p);
    Quaternion Rotation() const { return m_rotation; }
    void SetRotation(Quaternion q);

    Vector3 Velocity() const { return m_velocity; }
    // A non-zero velocity wakes the body. Kinematic bodies do not move by velocity and keep zero.
    void SetVelocity(Vector3 v);
    Vector3 AngularVelocity() const { return m_angularVelocity; }
    void SetAngularVelocity(Vector3 w);
    // Velocity of the body's material at a world point.
    Vector3 PointVelocity(Vector3 worldPoint) const;

    float Mass() const { return m_mass; }
    void SetMass(float mass);  // > 0
    float Drag() const { return m_drag; }
    void SetDrag(float drag);  // >= 0; each step v <- v / (1 + dt * drag)
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    float MaxAngularVelocity() const { return m_maxAngularVelocity; }
    void SetMaxAngularVelocity(float w);
    float MaxDepenetrationVelocity() const { return m_maxDepenetrationVelocity; }
    void SetMaxDepenetrationVelocity(float v);
    // Diagonal of the inertia tensor, from the body's largest solid sphere (a solid ball: 2/5 m r^2).
    Vector3 InertiaTensor() const;

    bool IsKinematic() const { return m_kinematic; }
    // Switching either way zeroes the velocities.
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool use) { m_useGravity = use; }
    std::uint8_t Constraints() const { return m_constraints; }
    void SetConstraints(std::uint8_t constraints);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Force at a world point: also turns the body about its centre.
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // A sleeping body keeps still and costs nothing until something touches it, a force or a velocity
    // reaches it, or WakeUp is called. Sleep zeroes the velocities.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const { return m_sleeping; }
    // Mass-normalised kinetic energy below which the body falls asleep once it has stayed there for the
    // world's time to sleep.
    float SleepThreshold() const { return m_sleepThreshold; }
    void SetSleepThreshold(float e) { m_sleepThreshold = e; }
    float KineticEnergyPerMass() const {
        return 0.5f * (m_velocity.SqrMagnitude() + m_inertiaPerMass * m_angularVelocity.SqrMagnitude());
    }

    const std::vector<Collider*>& Colliders() const { return m_colliders; }
    void* UserData() const { return m_userData; }
    void SetUserData(void* p) { m_userData = p; }
    std::uint32_t Id() const { return m_id; }

private:
    friend class PhysicsWorld;
    friend class Collider;
    Body(std::uint32_t id, const BodyDesc& desc, float defaultSleepThreshold);
    void RefreshInertia();
    void ZeroFrozenAxes();
    bool Dynamic() const { return !m_kinematic; }
    void StillChanged() {
        if (m_stillVersion) ++*m_stillVersion;
    }

    std::uint32_t m_id;
    Vector3 m_position;
    Quaternion m_rotation;
    Vector3 m_velocity;
    Vector3 m_angularVelocity;
    Vector3 m_force;  // accumulated until the next step, then cleared
    Vector3 m_torque;
    Vector3 m_acceleration;
    Vector3 m_angularAcceleration;
    bool m_forcesPending = false;  // any of the four above is non-zero: most steps skip them
    float m_mass;
    float m_drag;
    float m_angularDrag;
    float m_maxDepenetrationVelocity;
    float m_inertia = 1.0f;  // scalar: spheres are isotropic
    float m_invMass = 1.0f;
    float m_dragStep = -1;  // the step length the drag factors were worked out for
    float m_dragFactor = 1.0f;
    float m_angularDragFactor = 1.0f;
    float m_invInertia = 1.0f;
    // Read together, four bodies at a time, by the integration: kept side by side in this order.
    float m_maxAngularVelocity;
    float m_inertiaPerMass = 1.0f;  // for the sleep test, which runs on every awake body every step
    float m_sleepThreshold;
    float m_sleepTimer = 0;
    int m_solverIndex = 0;  // during a step: its slot in the solver, 0 when it does not move
    bool m_kinematic;
    bool m_useGravity;
    bool m_sleeping = false;
    std::uint8_t m_constraints;
    void* m_userData;
    std::vector<Collider*> m_colliders;
    std::uint32_t* m_stillVersion =
        nullptr;  // the world's, bumped when the body sleeps, wakes or turns kinematic
};

}  // namespace engine::physics
