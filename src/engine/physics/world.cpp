#include "engine/physics/world.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/physics/lanes.h"
#include "engine/physics/lone_solve.h"
#include "engine/physics/rolling_resistance.h"
#include "engine/physics/scalar_ops.h"
#include "engine/physics/shape_dispatch.h"

namespace engine::physics {

namespace {

// Neither side can move this step: static, kinematic or asleep.
bool Still(const Collider* c) {
    const Body* b = c->GetBody();
    return !b || b->IsKinematic() || b->IsSleeping();
}

}  // namespace

PhysicsWorld::PhysicsWorld(const WorldSettings& settings) {
    SetSettings(settings);
    std::fill(std::begin(m_layerCollides), std::end(m_layerCollides), kAllLayers);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetSettings(const WorldSettings& s) {
    auto fail = [](const std::string& what) { throw std::invalid_argument("physics world: " + what); };
    if (!Finite(s.gravity)) fail("gravity is not finite");
    if (!(s.bounceThreshold >= 0) || !std::isfinite(s.bounceThreshold)) fail("bounce threshold must be >= 0");
    if (!(s.sleepThreshold >= 0) || !std::isfinite(s.sleepThreshold)) fail("sleep threshold must be >= 0");
    if (!(s.timeToSleep >= 0) || !std::isfinite(s.timeToSleep)) fail("time to sleep must be >= 0");
    if (!(s.defaultContactOffset >= 0) || !std::isfinite(s.defaultContactOffset))
        fail("contact offset must be >= 0");
    if (s.solverIterations < 1 || s.solverIterations > 255)
        fail("solver iterations must be within 1..255, got " + std::to_string(s.solverIterations));
    if (s.velocityIterations < 1 || s.velocityIterations > 255)
        fail("velocity iterations must be within 1..255, got " + std::to_string(s.velocityIterations));
    m_settings = s;
    m_solverSettings.bounceThreshold = s.bounceThreshold;
    m_solverSettings.velocityIterations = s.velocityIterations;
    m_solverSettings.positionIterations = s.solverIterations;
}

bool PhysicsWorld::Owns(const Body* body) const {
    for (const auto& b : m_bodies)
        if (b.get() == body) return true;
    return false;
}

Body* PhysicsWorld::CreateBody(const BodyDesc& desc) {
    m_bodies.push_back(std::unique_ptr<Body>(new Body(m_nextBodyId, desc, m_settings.sleepThreshold)));
    ++m_nextBodyId;
    m_bodies.back()->m_stillVersion = &m_stillVersion;
    ++m_stillVersion;
    return m_bodies.back().get();
}

Collider* PhysicsWorld::AddCollider(ShapeType type, Body* body, const ColliderDesc& desc) {
    auto c = std::unique_ptr<Collider>(
        new Collider(m_nextColliderId, type, body, desc, m_settings.defaultContactOffset));
    ++m_nextColliderId;
    Collider* raw = c.get();
    raw->m_shapeVersion = &m_shapeVersion;
    ++m_shapeVersion;
    m_colliders.push_back(std::move(c));
    (body ? m_spheres : m_statics).push_back(raw);
    if (body) body->m_colliders.push_back(raw);
    return raw;
}

Collider* PhysicsWorld::AddSphere(Body* body, float radius, const ColliderDesc& desc) {
    if (!body || !Owns(body))
        throw std::invalid_argument("physics world: AddSphere needs a body of this world");
    if (!(radius > 0) || !std::isfinite(radius))
        throw std::invalid_argument("physics world: sphere radius must be a finite number > 0");
    Collider* c = AddCollider(ShapeType::Sphere, body, desc);
    c->SetRadius(radius);
    return c;
}

Collider* PhysicsWorld::AddStaticSphere(Vector3 centre, float radius, const ColliderDesc& desc) {
    if (!(radius > 0) || !std::isfinite(radius) || !Finite(centre))
        throw std::invalid_argument("physics world: static sphere needs a finite centre and a radius > 0");
    Collider* c = AddCollider(ShapeType::Sphere, nullptr, desc);
    c->SetRadius(radius);
    c->SetSphereCentre(centre);
    return c;
}

Collider* PhysicsWorld::AddStaticPlane(Vector3 normal, float offset, const ColliderDesc& desc) {
    float m = normal.Magnitude();
    if (!(m > 1e-6f) || !std::isfinite(m) || !std::isfinite(offset))
        throw std::invalid_argument(
            "physics world: plane needs a finite non-zero normal and a finite offset");
    Collider* c = AddCollider(ShapeType::Plane, nullptr, desc);
    c->SetPlane(normal, offset);
    return c;
}

Collider* PhysicsWorld::AddStaticBox(Vector3 centre, Vector3 halfExtents, Quaternion rotation,
                                     const ColliderDesc& desc) {
    if (!Finite(centre) || !Finite(halfExtents) ||
        !(halfExtents.x >= 0 && halfExtents.y >= 0 && halfExtents.z >= 0))
        throw std::invalid_argument("physics world: box needs a finite centre and half extents >= 0");
    Collider* c = AddCollider(ShapeType::Box, nullptr, desc);
    c->SetBox(centre, halfExtents, rotation);
    return c;
}

void PhysicsWorld::PurgeContacts(std::uint32_t id) {
    auto touches = [id](const Contact& c) { return c.colliderA->Id() == id || c.colliderB->Id() == id; };
    m_previous.erase(std::remove_if(m_previous.begin(), m_previous.end(), touches), m_previous.end());
    m_sleeping.erase(std::remove_if(m_sleeping.begin(), m_sleeping.end(), touches), m_sleeping.end());
    for (Collider* s : m_spheres)
        if (s->m_rollingKept && touches(s->m_rolling)) {
            s->m_rollingKept = false;
            --m_rollingCount;
        }
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    PurgeContacts(c->Id());
    ++m_shapeVersion;
    auto& list = c->GetBody() ? m_spheres : m_statics;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    if (Body* b = c->GetBody()) {
        b->m_colliders.erase(std::remove(b->m_colliders.begin(), b->m_colliders.end(), c),
                             b->m_colliders.end());
        b->RefreshInertia();
    }
    m_colliders.erase(std::find_if(m_colliders.begin(), m_colliders.end(),
                                   [c](const std::unique_ptr<Collider>& p) { return p.get() == c; }));
}

void PhysicsWorld::RemoveBody(Body* b) {
    while (!b->m_colliders.empty()) RemoveCollider(b->m_colliders.back());
    m_bodies.erase(std::find_if(m_bodies.begin(), m_bodies.end(),
                                [b](const std::unique_ptr<Body>& p) { return p.get() == b; }));
}

void PhysicsWorld::DestroyCollider(Collider* c) {
    bool known = std::any_of(m_colliders.begin(), m_colliders.end(),
                             [c](const std::unique_ptr<Collider>& p) { return p.get() == c; });
    if (!c || !known)
        throw std::invalid_argument("physics world: DestroyCollider needs a collider of this world");
    if (m_dispatching) {
        if (std::find(m_doomedColliders.begin(), m_doomedColliders.end(), c) == m_doomedColliders.end())
            m_doomedColliders.push_back(c);
        return;
    }
    RemoveCollider(c);
}

void PhysicsWorld::DestroyBody(Body* b) {
    if (!b || !Owns(b)) throw std::invalid_argument("physics world: DestroyBody needs a body of this world");
    if (m_dispatching) {
        if (std::find(m_doomedBodies.begin(), m_doomedBodies.end(), b) == m_doomedBodies.end())
            m_doomedBodies.push_back(b);
        return;
    }
    RemoveBody(b);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31)
        throw std::invalid_argument("physics world: layers are within 0..31");
    if (ignore) {
        m_layerCollides[a] &= ~(1u << b);
        m_layerCollides[b] &= ~(1u << a);
    } else {
        m_layerCollides[a] |= 1u << b;
        m_layerCollides[b] |= 1u << a;
    }
    ++m_shapeVersion;  // the scenery near each ball is sorted by layer
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31)
        throw std::invalid_argument("physics world: layers are within 0..31");
    return !(m_layerCollides[a] & (1u << b));
}

bool PhysicsWorld::LayersMeet(const Collider* a, const Collider* b) const {
    return m_layerCollides[a->Layer()] & (1u << b->Layer());
}

// ---- stepping -----------------------------------------------------------------------------------------

[[gnu::always_inline]] inline void PhysicsWorld::AddSolverBody(Body* b, float dt) {
    // Slots are kept between steps and every field is written here: no zeroing, no copy.
    b->m_solverIndex = m_solverCount;
    SolverBody& sb = m_solverBodies[m_solverCount++];
    sb.pv = {};
    sb.contacts = 0;  // the shift needs no reset: every step leaves it zero
    sb.v0 = b->m_velocity;
    const float invMass = b->m_invMass;
    const float invInertia = b->m_invInertia;
    Vector3 accel{}, alpha{};
    if (b->m_forcesPending) {
        accel = b->m_force * invMass + b->m_acceleration;
        alpha = b->m_torque * invInertia + b->m_angularAcceleration;
        b->m_force = b->m_torque = b->m_acceleration = b->m_angularAcceleration = {};
        b->m_forcesPending = false;
    }
    if (b->m_useGravity) accel += m_settings.gravity;
    const std::uint8_t frozen = b->m_constraints;
    if (frozen) {
        accel = Mask(accel, frozen, kFreezePositionX);
        alpha = Mask(alpha, frozen, kFreezeRotationX);
    }
    Vector3 v = b->m_velocity + accel * dt;
    Vector3 w = b->m_angularVelocity + alpha * dt;
    if (b->m_dragStep != dt) {  // 1 / (1 + dt drag), worked out again only when the step or a drag changes
        b->m_dragStep = dt;
        b->m_dragFactor = 1.0f / (1.0f + dt * b->m_drag);
        b->m_angularDragFactor = 1.0f / (1.0f + dt * b->m_angularDrag);
    }
    v *= b->m_dragFactor;
    w *= b->m_angularDragFactor;
    float w2 = w.SqrMagnitude();
    if (w2 > b->m_maxAngularVelocity * b->m_maxAngularVelocity) w *= b->m_maxAngularVelocity / std::sqrt(w2);
    sb.v = v;
    sb.w = w;
    sb.reach = (std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z)) * dt;  // a bound on |v| dt, without a root
    sb.invMass = {invMass, invMass, invMass};
    sb.invInertia = {invInertia, invInertia, invInertia};
    sb.isotropic = !frozen;
    if (frozen) {
        sb.invMass = Mask(sb.invMass, frozen, kFreezePositionX);
        sb.invInertia = Mask(sb.invInertia, frozen, kFreezeRotationX);
    }
    m_awake.push_back(b);
}

// A ball closing on a sleeping one wakes it before anything is solved, so that the sleeper takes its share
// of the blow in this very step, however slow the blow. Balls that merely rest against a sleeper do not
// close on it and leave it asleep, or two resting balls would keep each other up.
bool PhysicsWorld::Wake(const Body* mover, Body* sleeper, float dt) {
    if (!sleeper->m_sleeping || sleeper->m_kinematic) return false;
    const Vector3 towards = sleeper->m_position - mover->m_position;
    const Vector3 v = m_solverBodies[mover->m_solverIndex].v;
    if (Vector3::Dot(v, towards) <= 1e-4f * std::sqrt(towards.SqrMagnitude())) return false;
    sleeper->WakeUp();
    AddSolverBody(sleeper, dt);
    return true;
}

inline bool PhysicsWorld::StaysAsleep(const Contact& c) const {
    auto asleep = [](const Collider* x) { return x->GetBody() && x->GetBody()->IsSleeping(); };
    return c.colliderA->Solid() && c.colliderB->Solid() && Still(c.colliderA) && Still(c.colliderB) &&
           (asleep(c.colliderA) || asleep(c.colliderB)) && LayersMeet(c.colliderA, c.colliderB);
}

// Carries each pair's impulses and touch state over from the last step. A pair whose bodies all fall
// asleep is not found again but still touches: it waits in the sleeping list, so that sleep ends no
// contact, and comes back with its state when a body wakes.
[[gnu::always_inline]] inline void PhysicsWorld::MergeWithPrevious() {
    auto byKey = [](const Contact& x, std::uint64_t k) { return x.key < k; };
    // Nothing new to merge, and since the sleeping pairs were last looked at no body slept, woke or turned
    // kinematic and no shape changed: they all stay as they are.
    if (m_contacts.empty() && m_previous.empty() && m_sleepingStill == m_stillVersion &&
        m_sleepingShapes == m_shapeVersion)
        return;
    // The lists' ends held in locals: the flags written below are bytes, which may alias anything.
    Contact* const previous = m_previous.data();
    const std::size_t count = m_previous.size();
    const bool anySleeping = !m_sleeping.empty();
    std::size_t j = 0;
    for (Contact& c : m_contacts) {
        if (c.carried) continue;  // a rolling ball's contact, with its state: not among the last step's
        while (j < count && previous[j].key < c.key) ++j;
        const Contact* o = nullptr;
        if (j < count && previous[j].key == c.key) {
            previous[j].matched = true;
            o = &previous[j++];
        } else if (anySleeping) {
            auto it = std::lower_bound(m_sleeping.begin(), m_sleeping.end(), c.key, byKey);
            if (it != m_sleeping.end() && it->key == c.key) {
                it->matched = true;  // woken: leaves the sleeping list below
                o = &*it;
            }
        }
        bool wasTouching = false;
        if (o) {
            wasTouching = o->touching;
            c.reported = o->reported;
            if (o->colliderA == c.colliderA) {  // same roles: the impulses keep their meaning
                c.normalImpulse = o->normalImpulse;
                c.frictionImpulse = o->frictionImpulse;
                if (!o->lone) {  // a lone contact works without tangents: it has none to pass on
                    c.tangent1 = o->tangent1;
                    c.tangent2 = o->tangent2;
                    c.tangentsFor = o->tangentsFor;
                }
            }
        }
        c.touching = c.separation <= c.touchDistance || (wasTouching && c.separation <= 2 * c.touchDistance);
    }
    auto endPair = [this](const Contact& o) {
        if (!o.reported) return;
        Contact& e = m_contacts.emplace_back(o);
        e.ended = true;
        e.dormant = true;  // not solved: its bodies' slots are stale
    };
    // Sleeping pairs whose bodies woke without touching again, or went away.
    if (!m_sleeping.empty()) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_sleeping.size(); ++i) {
            Contact& o = m_sleeping[i];
            if (o.matched) continue;
            if (!StaysAsleep(o)) {
                endPair(o);
                continue;
            }
            if (kept != i) m_sleeping[kept] = o;
            ++kept;
        }
        m_sleeping.resize(kept);
    }
    bool fellAsleep = false;
    for (Contact& o : m_previous) {
        if (o.matched) continue;
        if (StaysAsleep(o)) {
            o.dormant = true;
            m_sleeping.push_back(o);
            fellAsleep = true;
        } else {
            endPair(o);
        }
    }
    if (fellAsleep)
        std::sort(m_sleeping.begin(), m_sleeping.end(),
                  [](const Contact& x, const Contact& y) { return x.key < y.key; });
    m_sleepingStill = m_stillVersion;
    m_sleepingShapes = m_shapeVersion;
}

// One body at a time: those with frozen axes, and a body alone.
void PhysicsWorld::IntegrateOne(Body* b, float dt) {
    SolverBody& sb = m_solverBodies[b->m_solverIndex];
    float w2 = sb.w.SqrMagnitude();
    float maxW = b->m_maxAngularVelocity;
    bool changed = false;  // w2 no longer the square of the spin kept
    if (w2 > maxW * maxW) {
        sb.w *= maxW / std::sqrt(w2);
        changed = true;
    }
    b->m_velocity = sb.v;
    b->m_angularVelocity = sb.w;
    if (b->m_constraints) {
        b->ZeroFrozenAxes();
        changed = true;
    }
    if (changed) w2 = b->m_angularVelocity.SqrMagnitude();
    b->m_position += (b->m_velocity + sb.pv) * dt;
    const Vector3 w = b->m_angularVelocity;
    if (w.x != 0 || w.y != 0 || w.z != 0) {
        Quaternion& q = b->m_rotation;
        Quaternion spin{w.x, w.y, w.z, 0};
        Quaternion d = spin * q;
        float h = 0.5f * dt;
        Quaternion n{q.x + d.x * h, q.y + d.y * h, q.z + d.z * h, q.w + d.w * h};
        // Back to unit length; one Newton step suffices, the step changes the length so little. As
        // n = (1 + h w) q, |n|^2 = |q|^2 (1 + h^2 |w|^2): known without waiting for n.
        const float q2 = (q.x * q.x + q.y * q.y) + (q.z * q.z + q.w * q.w);
        const float k = 1.5f - 0.5f * (q2 * (1.0f + h * h * w2));
        q = {n.x * k, n.y * k, n.z * k, n.w * k};
    }
    // Sleep is decided on the velocities just kept; nothing later in the step reads the slot.
    // The body's kinetic energy per mass, on the square of the spin already worked out.
    if (0.5f * (b->m_velocity.SqrMagnitude() + b->m_inertiaPerMass * w2) < b->m_sleepThreshold) {
        b->m_sleepTimer += dt;
        if (b->m_sleepTimer >= m_settings.timeToSleep) b->Sleep();
    } else {
        b->m_sleepTimer = 0;
    }
    b->m_solverIndex = 0;
}

#if defined(__SSE__)
// Four bodies at once, lane by lane the same operations as IntegrateOne for a body without frozen axes, from
// the velocities the solve left: b holds four bodies, past n the first again, which are not written back.
[[gnu::always_inline]] inline void PhysicsWorld::IntegrateLanes(Body* const* b, int n, lanes::Rows v,
                                                                lanes::Rows w, const lanes::V3& pv,
                                                                float dt) {
    using namespace lanes;
    auto rows = [&b](auto field) {
        return LoadRows(&(b[0]->*field).x, &(b[1]->*field).x, &(b[2]->*field).x, &(b[3]->*field).x);
    };
    // The spin limit, inertia per mass, sleep threshold and timer, side by side in each body.
    Rows sleep = LoadRows(&b[0]->m_maxAngularVelocity, &b[1]->m_maxAngularVelocity,
                          &b[2]->m_maxAngularVelocity, &b[3]->m_maxAngularVelocity);
    const F4 maxW = sleep.v.x;
    F4 w2 = w.v.SqrMagnitude();
    const M4 clamp = w2 > maxW * maxW;
    if (Any(clamp)) {
        const V3 wc = w.v * (maxW / Sqrt(w2));
        w.v = Select(clamp, wc, w.v);
        w2 = Select(clamp, wc.SqrMagnitude(), w2);
    }
    const F4 fdt = Splat(dt);
    Rows p = rows(&Body::m_position);
    p.v = p.v + (v.v + pv) * fdt;

    Rows q = LoadRows(&b[0]->m_rotation.x, &b[1]->m_rotation.x, &b[2]->m_rotation.x, &b[3]->m_rotation.x);
    const F4 qx = q.v.x, qy = q.v.y, qz = q.v.z, qw = q.w;
    const F4 zero = Splat(0);
    const float hs = 0.5f * dt;
    const F4 h = Splat(hs);
    const V3& sw = w.v;
    const F4 q2 = (qx * qx + qy * qy) + (qz * qz + qw * qw);
    const F4 k = Splat(1.5f) - Splat(0.5f) * (q2 * (Splat(1.0f) + Splat(hs * hs) * w2));
    const M4 turns = (sw.x != zero) | (sw.y != zero) | (sw.z != zero);
    // (w, 0) * q, term by term as the quaternion product has them; one part at a time, to keep few
    // values alive at once.
    q.v.x = Select(turns, (qx + (zero * qx + sw.x * qw + sw.y * qz - sw.z * qy) * h) * k, qx);
    q.v.y = Select(turns, (qy + (zero * qy + sw.y * qw + sw.z * qx - sw.x * qz) * h) * k, qy);
    q.v.z = Select(turns, (qz + (zero * qz + sw.z * qw + sw.x * qy - sw.y * qx) * h) * k, qz);
    q.w = Select(turns, (qw + (zero * qw - sw.x * qx - sw.y * qy - sw.z * qz) * h) * k, qw);

    const M4 calm = Splat(0.5f) * (v.v.SqrMagnitude() + sleep.v.y * w2) < sleep.v.z;
    sleep.w = Select(calm, sleep.w + fdt, zero);
    const int asleep = Bits(calm & (sleep.w >= Splat(m_settings.timeToSleep)));

    // Each body's velocity is followed by its spin, and its spin by the pending force: velocity first,
    // carrying the new spin's x; the spin then carries what followed it.
    float* places[4];
    for (int i = 0; i < 4; ++i) places[i] = &b[i]->m_position.x;
    StoreRows(p, places, n);  // overwritten next: the rotation's x
    for (int i = 0; i < 4; ++i) places[i] = &b[i]->m_rotation.x;
    StoreRows(q, places, n);
    Rows spin = rows(&Body::m_angularVelocity);
    spin.v = w.v;
    v.w = w.v.x;
    for (int i = 0; i < 4; ++i) places[i] = &b[i]->m_velocity.x;
    StoreRows(v, places, n);
    for (int i = 0; i < 4; ++i) places[i] = &b[i]->m_angularVelocity.x;
    StoreRows(spin, places, n);
    for (int i = 0; i < 4; ++i) places[i] = &b[i]->m_maxAngularVelocity;
    StoreRows(sleep, places, n);
    for (int i = 0; i < n; ++i) {
        if (asleep & (1 << i)) b[i]->Sleep();
        b[i]->m_solverIndex = 0;
    }
}

void PhysicsWorld::IntegrateFour(Body* const* group, int n, float dt) {
    using namespace lanes;
    Body* b[4];
    SolverBody* s[4];
    for (int i = 0; i < 4; ++i) {
        b[i] = group[i < n ? i : 0];
        s[i] = &m_solverBodies[b[i]->m_solverIndex];
    }
    const Rows w = LoadRows(&s[0]->w.x, &s[1]->w.x, &s[2]->w.x, &s[3]->w.x);
    const Rows v = LoadRows(&s[0]->v.x, &s[1]->v.x, &s[2]->v.x, &s[3]->v.x);
    const V3 pv = LoadRows(&s[0]->pv.x, &s[1]->pv.x, &s[2]->pv.x, &s[3]->pv.x).v;
    IntegrateLanes(b, n, v, w, pv, dt);
}
#endif

void PhysicsWorld::IntegrateAndSleep(float dt) {
#if !defined(__SSE__)
    for (Body* b : m_awake) IntegrateOne(b, dt);
#else
    Body* group[4];
    int n = 0;
    for (Body* b : m_awake) {
        if (b->m_solverIndex == 0) continue;  // moved already, straight from its lone contact's solve
        if (b->m_constraints) {
            IntegrateOne(b, dt);
            continue;
        }
        group[n++] = b;
        if (n == 4) {
            IntegrateFour(group, n, dt);
            n = 0;
        }
    }
    if (n == 1)
        IntegrateOne(group[0], dt);
    else if (n > 1)
        IntegrateFour(group, n, dt);
#endif
}

[[gnu::always_inline]] inline void PhysicsWorld::ReportAndKeep() {
    m_events.clear();
    if (m_contacts.empty()) {  // every contact kept in place (balls rolling alone), or none at all
        m_stats.solvedContacts = static_cast<int>(m_rollingNowCount);
        m_stats.contacts = m_stats.solvedContacts + static_cast<int>(m_sleeping.size());
        std::swap(m_previous, m_contacts);
        return;
    }
    for (Contact& c : m_contacts) {
        auto emit = [&](ContactPhase phase) {
            const bool aFirst = c.colliderA->Id() < c.colliderB->Id();  // only events need the order
            m_events.push_back({phase, aFirst ? c.colliderA : c.colliderB, aFirst ? c.colliderB : c.colliderA,
                                c.point, aFirst ? c.normal : -c.normal, c.ended ? 0.0f : c.normalImpulse});
        };
        if (c.ended) {
            emit(ContactPhase::Ended);
            continue;  // ended pairs sit at the end: what is kept stays sorted
        }
        const bool met = c.touching || (c.toi >= 0 && c.normalImpulse > 0);
        if (met && !c.reported) {
            c.reported = true;
            emit(ContactPhase::Began);
        } else if (met && m_settings.reportStay) {
            emit(ContactPhase::Stay);
        } else if (!met && c.reported) {
            c.reported = false;
            emit(ContactPhase::Ended);
        }
    }
    std::size_t live = m_contacts.size();
    while (live > 0 && m_contacts[live - 1].ended) --live;
    m_stats.solvedContacts = static_cast<int>(live + m_rollingNowCount);
    // A ball rolling alone on a plane, touching and reported, keeps that contact in place from now on.
    if (!m_settings.reportStay) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < live; ++i) {
            Contact& c = m_contacts[i];
            if (c.lone && c.touching && c.reported && c.colliderB->m_type == ShapeType::Plane) {
                Collider* a = c.colliderA;
                a->m_rolling = c;
                a->m_rollingKept = true;
                ++m_rollingCount;
                a->m_rollingSeen = false;
                a->m_rollingVersion = m_shapeVersion;
                continue;
            }
            if (kept != i) m_contacts[kept] = c;
            ++kept;
        }
        live = kept;
    }
    m_contacts.resize(live);
    m_stats.contacts = m_stats.solvedContacts + static_cast<int>(m_sleeping.size());
    std::swap(m_previous, m_contacts);  // last step's list becomes the storage the next step fills
}

void PhysicsWorld::Dispatch() {
    if (!m_listener || m_events.empty()) return;
    m_dispatching = true;
    try {
        for (const ContactEvent& e : m_events) m_listener(e);
    } catch (...) {
        m_dispatching = false;
        throw;
    }
    m_dispatching = false;
    for (Collider* c : m_doomedColliders) RemoveCollider(c);
    m_doomedColliders.clear();
    for (Body* b : m_doomedBodies) RemoveBody(b);
    m_doomedBodies.clear();
}

void PhysicsWorld::Step(float dt) {
    if (!(dt >= 0) || !std::isfinite(dt))
        throw std::invalid_argument("physics world: step length must be a finite number >= 0");
    if (m_dispatching) throw std::logic_error("physics world: Step called from a contact listener");
    if (dt == 0) {  // a paused game: nothing moves, nothing is reported
        m_events.clear();
        return;
    }

    if (m_solverBodies.size() < m_bodies.size() + 1) m_solverBodies.resize(m_bodies.size() + 1);
    // The immovable world. Field by field: a whole-struct reset is a string store, slow to start, every step.
    SolverBody& world = m_solverBodies[0];
    world.v = world.w = world.v0 = world.pv = world.shift = world.invMass = world.invInertia = {};
    world.reach = 0;
    world.isotropic = true;
    world.contacts = 0;
    m_solverCount = 1;
    m_awake.clear();
    for (const auto& b : m_bodies) {
        b->m_solverIndex = 0;
        if (!b->m_kinematic && !b->m_sleeping) AddSolverBody(b.get(), dt);
    }
    FindContacts(dt);
    MergeWithPrevious();

    SolverSettings& ss = m_solverSettings;
    ss.dt = dt;
    const std::span<SolverBody> bodies(m_solverBodies.data(), m_solverCount);
    // A body solved alone four at a time moves at once, from the solve's lanes: nothing else in the step
    // touches it (its only contact is that one), so it moves as it would after the others are solved.
    auto moveLone = [ this, dt ](Contact* const* group, SolverBody* const*, int n, const auto& v,
                                 const auto& w, const auto& pv) __attribute__((always_inline)) {
        Body* b[4];
        for (int i = 0; i < 4; ++i)
            b[i] = m_awake[static_cast<std::size_t>(group[i]->bodyA - 1)];  // slot k: k-1
        IntegrateLanes(b, n, v, w, pv, dt);
        m_movedWithSolve += static_cast<std::size_t>(n);
    };
    m_movedWithSolve = 0;
    const std::size_t coupled =
        lone::SolveLone(m_contacts, bodies, ss, {m_rollingNow.data(), m_rollingNowCount}, moveLone);
    m_stats.velocityIterations = m_stats.positionIterations = 0;
    if (coupled > 0) {
        PrepareAndWarmStart(m_contacts, bodies, ss);
        m_stats.velocityIterations = SolveVelocities(m_contacts, bodies, ss);
        ApplyRollingResistance(m_contacts, bodies);
        m_stats.positionIterations = SolveOverlap(m_contacts, bodies, ss);
        FinishContacts(m_contacts, bodies);
    }
    if (m_movedWithSolve != m_awake.size()) IntegrateAndSleep(dt);

    m_stats.awakeBodies = static_cast<int>(m_awake.size());
    ReportAndKeep();                    // counts the pairs solved
    if (!m_events.empty()) Dispatch();  // most steps report nothing
}

// ---- queries ------------------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                                std::uint32_t layerMask, bool hitTriggers) const {
    return SphereCast(origin, 0, direction, maxDistance, layerMask, hitTriggers);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction,
                                                   float maxDistance, std::uint32_t layerMask,
                                                   bool hitTriggers) const {
    if (!Finite(origin) || !Finite(direction) || !(radius >= 0) || std::isnan(maxDistance))
        return std::nullopt;
    Vector3 dir = direction.Normalized();
    if (dir.SqrMagnitude() == 0 || maxDistance < 0) return std::nullopt;
    std::optional<RaycastHit> best;
    float limit = maxDistance;
    for (const auto& c : m_colliders) {
        if (!c->Enabled() || (c->IsTrigger() && !hitTriggers) || !(layerMask & (1u << c->Layer()))) continue;
        ShapeHit h;
        bool hit = radius > 0 ? SweepCollider(*c, origin, radius, dir, limit, h)
                              : RayCollider(*c, origin, dir, limit, h);
        if (!hit || (best && h.distance >= best->distance)) continue;
        best = RaycastHit{c.get(), c->GetBody(), h.point, h.normal, h.distance};
        limit = h.distance;
    }
    return best;
}

}  // namespace engine::physics
