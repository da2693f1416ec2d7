// The table's rigid-body world, stepped explicitly by its owner.
//
//   PhysicsWorld world({.gravity = {0, -200, 0}, .bounceThreshold = 0.01f, ...});
//   Collider* cloth = world.AddStaticPlane({0, 1, 0}, clothY, {.material = cloth, .tag = "Cloth"});
//   Body* ball = world.CreateBody({.position = spot, .mass = 1, .drag = 0.3f, .maxAngularVelocity = 300});
//   world.AddSphere(ball, 0.21648f, {.material = ballSurface, .layer = 8, .tag = "Ball", .userData = obj});
//   world.SetContactListener([](const ContactEvent& e) { ... });  // after each step, in pair order
//   ball->AddForceAtPosition(stroke, tipPoint, ForceMode::Impulse);
//   world.Step(0.001f);
//
// A step: forces, gravity and drag move the velocities; contacts are found (with speculative ones for
// whatever would close within the step); a sequential-impulse solver with warm starting resolves them,
// stopping once the impulses settle; overlaps are pushed apart without adding speed; positions and
// rotations move; then bodies fall asleep and the contact events go out. The same calls in the same
// order give the same numbers bit for bit: nothing depends on addresses, hashes or clocks.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_detection.h"
#include "engine/physics/contact_event.h"
#include "engine/physics/contact_solver.h"
#include "engine/physics/lanes.h"

namespace engine::physics {

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

struct WorldSettings {
    Vector3 gravity{0, -9.81f, 0};
    float bounceThreshold = 2.0f;        // closing speed below which a contact does not bounce
    float sleepThreshold = 0.005f;       // default mass-normalised kinetic energy for new bodies
    float timeToSleep = 0.4f;            // seconds a body must stay below its threshold before it sleeps
    float defaultContactOffset = 0.01f;  // for new colliders; a pair touches within the sum of both
    int solverIterations = 6;            // at most, removing overlap
    int velocityIterations = 4;          // at most, resolving velocities
    bool reportStay = false;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Body* body = nullptr;  // null for static scenery
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

struct StepStats {
    int awakeBodies = 0;
    int contacts = 0;        // pairs kept, sleeping ones included
    int solvedContacts = 0;  // pairs the solver worked on
    int velocityIterations = 0;
    int positionIterations = 0;
};

class PhysicsWorld {
public:
    using ContactListener = std::function<void(const ContactEvent&)>;

    explicit PhysicsWorld(const WorldSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const WorldSettings& Settings() const { return m_settings; }
    void SetSettings(const WorldSettings& settings);

    Body* CreateBody(const BodyDesc& desc = {});
    // Also destroys the body's colliders. Inside a contact listener the removal waits for its end.
    void DestroyBody(Body* body);
    Collider* AddSphere(Body* body, float radius, const ColliderDesc& desc = {});
    Collider* AddStaticSphere(Vector3 centre, float radius, const ColliderDesc& desc = {});
    Collider* AddStaticPlane(Vector3 normal, float offset, const ColliderDesc& desc = {});
    Collider* AddStaticBox(Vector3 centre, Vector3 halfExtents, Quaternion rotation = {},
                           const ColliderDesc& desc = {});
    void DestroyCollider(Collider* collider);

    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // dt >= 0 (0 does nothing). Contact events of the step are in Events() until the next step, and go to
    // the listener.
    void Step(float dt);

    std::span<const ContactEvent> Events() const { return m_events; }
    void SetContactListener(ContactListener listener) { m_listener = std::move(listener); }
    const StepStats& LastStep() const { return m_stats; }

    // Nearest hit along a ray; colliders holding the origin are not hit.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = kAllLayers, bool hitTriggers = true) const;
    // Nearest hit of a sphere moved along a direction; colliders it overlaps at its start are skipped.
    // The hit's point is on the found surface; the sphere's centre is then at point + radius * normal.
    std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction,
                                         float maxDistance = std::numeric_limits<float>::infinity(),
                                         std::uint32_t layerMask = kAllLayers, bool hitTriggers = true) const;

    std::span<const std::unique_ptr<Body>> Bodies() const { return m_bodies; }
    std::span<const std::unique_ptr<Collider>> Colliders() const { return m_colliders; }

private:
    Collider* AddCollider(ShapeType type, Body* body, const ColliderDesc& desc);
    bool Owns(const Body* body) const;
    void RemoveCollider(Collider* c);
    void RemoveBody(Body* b);
    void PurgeContacts(std::uint32_t colliderId);
    bool LayersMeet(const Collider* a, const Collider* b) const;

    void AddSolverBody(Body* b, float dt);
    bool Wake(const Body* mover, Body* sleeper, float dt);

    // The contact search (contact_search.cpp).
    void FindContacts(float dt);
    // A solid sphere as the contact search sees it in one pass.
    struct Probe {
        Collider* collider;
        Body* body;
        Vector3 centre;
        float bound;  // radius and contact offset
        float radius;
        float reach;  // how far its body may travel in the step; 0 when it does not move
        std::uint32_t meets, layerBit;
        int solverIndex;  // 0 when its body does not move this step
    };
    void FindContactsOnce(float dt, bool& woke, bool again);
    void TryScenery(const Probe& a, const NearbyScenery& s, float dt);
    void TryPair(const Probe& a, const Probe& b, float dt);
    void VisitPair(const Probe& a, const Probe& b, float dt, bool& woke);
    void FillContact(Contact& c, const Probe& a, Collider* b, ContactGeometry g, Vector3 rel, float touch,
                     float dt, bool same);
    Contact& AddContact(const Probe& a, Collider* b, ContactGeometry g, Vector3 rel, float touch, float dt);
    void KeepRolling();
    void FindNearbyScenery(Collider* a);
    Contact& NextContact();

    void MergeWithPrevious();
    bool StaysAsleep(const Contact& c) const;
    void IntegrateAndSleep(float dt);
    void IntegrateOne(Body* b, float dt);
    void IntegrateFour(Body* const* group, int n, float dt);  // where the CPU has four-wide floats
#if defined(__SSE__)
    void IntegrateLanes(Body* const* b, int n, lanes::Rows v, lanes::Rows w, const lanes::V3& pv, float dt);
#endif
    void ReportAndKeep();
    void Dispatch();

    WorldSettings m_settings;
    SolverSettings m_solverSettings;  // from the world settings; only the step length changes per step
    std::vector<std::unique_ptr<Body>> m_bodies;         // in creation order
    std::vector<std::unique_ptr<Collider>> m_colliders;  // in creation (id) order
    std::vector<Collider*> m_statics;                    // colliders without a body
    std::vector<Collider*> m_spheres;                    // colliders on bodies
    std::uint32_t m_nextBodyId = 1;
    std::uint32_t m_nextColliderId = 1;
    std::uint32_t m_layerCollides[32];
    std::uint32_t m_shapeVersion = 1;  // bumped when scenery is added, removed or reshaped
    std::uint32_t m_stillVersion = 1;  // bumped when a body is made, sleeps, wakes or turns kinematic or back
    std::uint32_t m_sleepingStill = 0,
                  m_sleepingShapes = 0;  // both when the sleeping pairs were last looked at

    // Reused every step so that stepping allocates nothing once warmed up.
    std::vector<SolverBody> m_solverBodies;  // slot 0 is the world; grown, never shrunk
    int m_solverCount = 0;
    std::vector<Body*> m_awake;
    std::size_t m_movedWithSolve = 0;  // awake bodies already moved from their lone contact's solve
    std::vector<Probe> m_probes;
    std::uint32_t m_probeVersion = 0;
    // Up to four probes' centres (x, y, z), bound + reach, bound and reach, one row each (see
    // FindContactsOnce).
    alignas(16) float m_probeRows[6][4] = {};
    std::vector<Contact> m_contacts;
    std::size_t m_contactCount = 0;
    std::vector<Contact> m_previous;     // last step's pairs, sorted by key
    std::vector<Contact> m_sleeping;     // pairs whose bodies all sleep, sorted by key: kept, not solved
    std::vector<Contact*> m_rollingNow;  // this step's contacts kept in place by balls rolling alone: the
    std::size_t m_rollingNowCount = 0;   // first m_rollingNowCount; sized, not grown
    std::size_t m_rollingCount = 0;      // spheres keeping one (Collider::m_rolling)
    std::vector<ContactEvent> m_events;
    StepStats m_stats;

    ContactListener m_listener;
    bool m_dispatching = false;
    std::vector<Body*> m_doomedBodies;
    std::vector<Collider*> m_doomedColliders;
};

}  // namespace engine::physics
