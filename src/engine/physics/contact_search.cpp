// The contact search of a step: every moving sphere against the scenery near it and against every other
// sphere, in a fixed order, with speculative contacts for whatever would close within the step.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "engine/physics/contact_detection.h"
#include "engine/physics/lanes.h"
#include "engine/physics/scalar_ops.h"
#include "engine/physics/shape_dispatch.h"
#include "engine/physics/world.h"

namespace engine::physics {

namespace {

// How far a ball may wander before it looks again for the scenery near it.
constexpr float kNearbySlack = 1.0f;

// Plain comparisons: the library's fmax and fmin are calls.

// Ordered as the pairs are found (sphere by sphere), so that sorting is mostly a check. A static partner
// always comes second; two spheres go lower id first.
std::uint64_t PairKey(const Collider* sphere, const Collider* other) {
    std::uint64_t x = sphere->Id(), y = other->Id();
    return other->GetBody() && y < x ? (y << 32) | x : (x << 32) | y;
}

// Whether a point lies farther than the margin outside a box's bounds.
bool Outside(Vector3 p, Vector3 lo, Vector3 hi, float margin) {
    return p.x < lo.x - margin || p.x > hi.x + margin || p.y < lo.y - margin || p.y > hi.y + margin ||
           p.z < lo.z - margin || p.z > hi.z + margin;
}

}  // namespace

// The list is rebuilt every step over the same storage; a reused slot is cleared of what would carry over.
[[gnu::always_inline]] inline Contact& PhysicsWorld::NextContact() {
    if (m_contactCount == m_contacts.size()) {
        ++m_contactCount;
        return m_contacts.emplace_back();
    }
    Contact& c = m_contacts[m_contactCount++];
    c.normalImpulse = 0;
    c.frictionImpulse = {};
    c.tangentsFor = {};
    c.toi = -1;
    c.touching = c.reported = c.dormant = c.ended = c.matched = c.carried = false;
    return c;
}

// The part of a contact both kinds of pair share: geometry (braced along the normal where the two will
// meet when they close within the step), the pair's key, roles and bodies.
// `same`: c holds this pair already, as filled with the shapes unchanged since; only what moves is written.
[[gnu::always_inline]] inline void PhysicsWorld::FillContact(Contact& c, const Probe& a, Collider* b,
                                                             ContactGeometry g, Vector3 rel, float touch,
                                                             float dt, bool same) {
    c.normal = g.normal;
    c.point = g.point;
    c.separation = g.separation;
    if (g.separation > touch) {
        const float reach = rel.Magnitude() * dt;
        ShapeHit hit;
        if (reach > 0 && SweepCollider(*b, a.centre, a.radius, rel / (reach / dt), reach, hit)) {
            c.toi = hit.distance / reach;
            c.normal = hit.normal;
            c.point = hit.point;
            c.separation = Vector3::Dot(hit.normal, a.centre - hit.point) - a.radius;
        }
    }
    ++m_solverBodies[a.solverIndex].contacts;
    c.bodyA = a.solverIndex;
    c.maxDepenetration = a.body->m_maxDepenetrationVelocity;
    if (!same) {
        c.key = PairKey(a.collider, b);
        c.colliderA = a.collider;
        c.colliderB = b;
        c.radiusA = a.radius;
        c.touchDistance = touch;
    }
}

[[gnu::always_inline]] inline Contact& PhysicsWorld::AddContact(const Probe& a, Collider* b,
                                                                ContactGeometry g, Vector3 rel, float touch,
                                                                float dt) {
    Contact& c = NextContact();
    FillContact(c, a, b, g, rel, touch, dt, false);
    return c;
}

// Inlined by force: every moving ball meets the cloth on every step.
[[gnu::always_inline]] inline void PhysicsWorld::TryScenery(const Probe& a, const NearbyScenery& s,
                                                            float dt) {
    const Sphere sa{a.centre, a.radius};
    const ContactGeometry g =
        s.plane ? SphereVsPlane(sa, s.collider->m_plane) : SphereVsCollider(sa, *s.collider);
    // A touching pair (a ball on the cloth) is kept whatever the speed: no root for its reach.
    const Vector3 rel = m_solverBodies[a.solverIndex].v;
    if (g.separation > s.touch && g.separation > s.touch + rel.Magnitude() * dt) return;
    // A ball that rolled alone on this plane has the contact in place: found again, it keeps its state.
    Collider* ac = a.collider;
    const bool kept = s.plane && ac->m_rollingKept && ac->m_rolling.colliderB == s.collider;
    Contact& c = kept ? ac->m_rolling : NextContact();
    const bool same = kept && ac->m_rollingVersion == m_shapeVersion;
    if (kept) {
        c.toi = -1;
        ac->m_rollingSeen = true;
        ac->m_rollingVersion = m_shapeVersion;
    }
    FillContact(c, a, s.collider, g, rel, s.touch, dt, same);
    if (s.wall && c.normal.y > 0) {
        // Met on its top edge: the wall pushes straight back instead of lifting.
        const float across = std::sqrt(c.normal.x * c.normal.x + c.normal.z * c.normal.z);
        if (across > 1e-4f) c.normal = Vector3{c.normal.x / across, 0, c.normal.z / across};
    }
    c.friction = s.friction;  // a bounce may have lessened the grip of the last step's
    if (same) return;
    c.bodyB = 0;
    c.radiusB = s.radius;
    c.restitution = s.restitution;
    c.rollingFriction = s.rollingFriction;
    c.spinningFriction = s.spinningFriction;
    c.impact = s.impact;
}

// a moves; b may not.
void PhysicsWorld::TryPair(const Probe& a, const Probe& b, float dt) {
    const Collider* cb = b.collider;
    const ContactGeometry g = SphereVsSphere({a.centre, a.radius}, {b.centre, b.radius});
    const Vector3 rel = m_solverBodies[a.solverIndex].v - m_solverBodies[b.solverIndex].v;
    const float touch = a.collider->m_contactOffset + cb->m_contactOffset;
    if (g.separation > touch && g.separation > touch + rel.Magnitude() * dt) return;
    Contact& c = AddContact(a, b.collider, g, rel, touch, dt);
    c.bodyB = b.solverIndex;
    if (b.solverIndex != 0) ++m_solverBodies[b.solverIndex].contacts;
    c.radiusB = cb->m_sphere.radius;
    c.friction = CombinedFriction(a.collider->m_material, cb->m_material);
    c.restitution = CombinedBounciness(a.collider->m_material, cb->m_material);
    c.rollingFriction = 0;
    c.spinningFriction = 0;
    c.impact = CombinedImpact(a.collider->m_material, cb->m_material);
    if (!b.body->m_kinematic)
        c.maxDepenetration = Min(c.maxDepenetration, b.body->m_maxDepenetrationVelocity);
}

// The solid scenery within reach of a sphere that moves less than the slack from here: so that a ball checks
// the cushion in front of it, not every rail of the table, on every step.
void PhysicsWorld::FindNearbyScenery(Collider* a) {
    const Vector3 c = a->m_body->m_position;
    if (a->m_reachableVersion != m_shapeVersion) {
        const std::uint32_t meets = m_layerCollides[a->m_layer];
        a->m_reachable.clear();
        for (Collider* s : m_statics) {
            if (!s->Solid() || !(meets & (1u << s->m_layer))) continue;
            a->m_reachable.push_back({s, CombinedFriction(a->m_material, s->m_material),
                                      CombinedBounciness(a->m_material, s->m_material),
                                      CombinedRollingFriction(a->m_material, s->m_material),
                                      CombinedSpinningFriction(a->m_material, s->m_material),
                                      CombinedImpact(a->m_material, s->m_material),
                                      a->m_contactOffset + s->m_contactOffset,
                                      s->m_type == ShapeType::Sphere ? s->m_sphere.radius : 0, s->m_boundsMin,
                                      s->m_boundsMax, s->m_type == ShapeType::Plane, s->m_material.wall});
        }
        a->m_reachableVersion = m_shapeVersion;
    }
    a->m_nearby.clear();
    for (const NearbyScenery& r : a->m_reachable) {
        NearbyScenery e = r;
        if (!e.plane) {
            const float widen = a->m_sphere.radius + e.touch;
            e.lo = r.lo - Vector3{widen, widen, widen};
            e.hi = r.hi + Vector3{widen, widen, widen};
            if (Outside(c, e.lo, e.hi, kNearbySlack)) continue;
        }
        a->m_nearby.push_back(e);
    }
    a->m_nearbyCentre = c;
    a->m_nearbyVersion = m_shapeVersion;
    // How far the sphere can go before a box may come within its reach: the least, over the boxes, of the
    // farthest it lies outside one along an axis. Less a margin far above the rounding of the tests it
    // stands for, at the sizes involved; a plane after a box, or the sphere within a box's bounds, leaves
    // every test in place.
    const std::vector<NearbyScenery>& near = a->m_nearby;
    std::size_t planes = 0;
    while (planes < near.size() && near[planes].plane) ++planes;
    float clear = std::numeric_limits<float>::infinity();
    float size = Max(std::fabs(c.x), Max(std::fabs(c.y), std::fabs(c.z)));
    for (std::size_t i = planes; i < near.size(); ++i) {
        const NearbyScenery& e = near[i];
        if (e.plane) {
            clear = 0;
            break;
        }
        const float out = Max(Max(Max(e.lo.x - c.x, c.x - e.hi.x), Max(e.lo.y - c.y, c.y - e.hi.y)),
                              Max(e.lo.z - c.z, c.z - e.hi.z));
        clear = Min(clear, out);
        size = Max(size, Max(Max(std::fabs(e.lo.x), std::fabs(e.hi.x)),
                             Max(Max(std::fabs(e.lo.y), std::fabs(e.hi.y)),
                                 Max(std::fabs(e.lo.z), std::fabs(e.hi.z)))));
    }
    a->m_nearbyPlanes = planes;
    a->m_nearbyClear = clear - 1e-4f * (1.0f + size);
}

// Every moving sphere against the scenery and against every other sphere, pairs in a fixed order. A cheap
// bound on how far a pair can close in the step rejects most of them before any exact geometry.
void PhysicsWorld::FindContacts(float dt) {
    if (m_awake.empty()) {  // a table at rest: nothing can close on anything, nothing can wake
        m_contactCount = 0;
        if (m_rollingCount == 0) {
            m_rollingNowCount = 0;
            m_contacts.clear();
            return;
        }
    } else {
        bool woke = false, again = false;
        do {
            woke = false;
            FindContactsOnce(dt, woke, again);
            again = true;
        } while (woke);  // a woken ball moves too: the pairs are looked at again with it
    }
    KeepRolling();
    m_contacts.resize(m_contactCount);
    if (m_contactCount < 2) return;  // balls rolling alone keep theirs in place: often none or one
    auto byKey = [](const Contact& x, const Contact& y) { return x.key < y.key; };
    if (!std::is_sorted(m_contacts.begin(), m_contacts.end(), byKey))
        std::sort(m_contacts.begin(), m_contacts.end(), byKey);
}

// Each contact kept in place by a ball rolling alone, after the search: still alone and touching, it is
// solved alone again and nothing about it is reported. Otherwise it goes back where it would have been
// all along: met again, among this step's pairs, with its state; not met, among the last step's, where the
// merge ends it or puts it to sleep.
[[gnu::always_inline]] inline void PhysicsWorld::KeepRolling() {
    m_rollingNowCount = 0;
    if (m_rollingCount == 0) return;
    if (m_rollingNow.size() < m_spheres.size()) m_rollingNow.resize(m_spheres.size());
    const bool alone = !m_settings.reportStay;  // a Stay each step is an event each step: not kept then
    for (Collider* a : m_spheres) {
        if (!a->m_rollingKept) continue;
        Contact& r = a->m_rolling;
        if (!a->m_rollingSeen) {
            a->m_rollingKept = false;
            --m_rollingCount;
            r.matched = false;
            auto at = std::upper_bound(m_previous.begin(), m_previous.end(), r.key,
                                       [](std::uint64_t k, const Contact& x) { return k < x.key; });
            m_previous.insert(at, r);
            continue;
        }
        a->m_rollingSeen = false;
        r.touching = r.separation <= r.touchDistance || (r.touching && r.separation <= 2 * r.touchDistance);
        const SolverBody& sb = m_solverBodies[r.bodyA];
        if ((r.toi < 0) & r.touching & (sb.contacts == 1) & sb.isotropic & alone) {  // all true, most steps
            r.lone = true;
            m_rollingNow[m_rollingNowCount++] = &r;
            continue;
        }
        a->m_rollingKept = false;
        --m_rollingCount;
        Contact& c = NextContact();
        c = r;
        c.tangentsFor = {};  // a lone contact has no tangents to pass on
        c.lone = false;
        c.carried = true;
    }
}

[[gnu::always_inline]] inline void PhysicsWorld::FindContactsOnce(float dt, bool& woke, bool again) {
    m_contactCount = 0;
    // Every slot starts the step with no contacts; only a pass after a wake has counts to clear.
    if (again)
        for (int i = 1; i < m_solverCount; ++i) m_solverBodies[i].contacts = 0;
    // What a probe knows of its sphere changes only with the shapes; where its body is, every step.
    if (m_probeVersion != m_shapeVersion) {
        m_probes.clear();
        for (Collider* c : m_spheres)
            if (c->Solid())
                m_probes.push_back({c,
                                    c->m_body,
                                    {},
                                    c->m_sphere.radius + c->m_contactOffset,
                                    c->m_sphere.radius,
                                    0,
                                    m_layerCollides[c->m_layer],
                                    1u << c->m_layer,
                                    0});
        m_probeVersion = m_shapeVersion;
        // Lanes past the probes: x is not a number, so that no distance to them passes.
        for (auto& row : m_probeRows) std::fill(std::begin(row), std::end(row), 0.0f);
        std::fill(std::begin(m_probeRows[0]), std::end(m_probeRows[0]),
                  std::numeric_limits<float>::quiet_NaN());
        for (std::size_t i = 0; i < m_probes.size() && i < 4; ++i) m_probeRows[4][i] = m_probes[i].bound;
    }
    const std::size_t n = m_probes.size();
    const bool fourWide = lanes::kFourWide && n <= 4;
    for (std::size_t i = 0; i < n; ++i) {
        Probe& p = m_probes[i];
        p.centre = p.body->m_position;
        p.solverIndex = p.body->m_solverIndex;
        p.reach = m_solverBodies[p.solverIndex].reach;
        if (fourWide) {
            m_probeRows[0][i] = p.centre.x;
            m_probeRows[1][i] = p.centre.y;
            m_probeRows[2][i] = p.centre.z;
            m_probeRows[3][i] = p.bound + p.reach;
            m_probeRows[5][i] = p.reach;
        }
    }
    // Up to four probes (one table's balls): the six pairs' distance tests at once, two sets of four lanes,
    // each lane as the one-pair test below. near[i]: the probes j > i near enough to probe i.
    int near[4] = {0, 0, 0, 0};
#if defined(__SSE__)
    if (fourWide) {
        using namespace lanes;
        const F4 x = LoadF4(m_probeRows[0]), y = LoadF4(m_probeRows[1]), z = LoadF4(m_probeRows[2]),
                 extent = LoadF4(m_probeRows[3]), bound = LoadF4(m_probeRows[4]),
                 reach = LoadF4(m_probeRows[5]);
        // Pairs (0,1) (0,2) (0,3) (1,2), then (1,3) (2,3) in the first two lanes.
        const M4 firstA{0, 0, 0, 1}, firstB{1, 2, 3, 2}, secondA{1, 2, 1, 2}, secondB{3, 3, 3, 3};
        auto test = [&](M4 ia, M4 ib) {
            const V3 d = V3{__builtin_shuffle(x, ia), __builtin_shuffle(y, ia), __builtin_shuffle(z, ia)} -
                         V3{__builtin_shuffle(x, ib), __builtin_shuffle(y, ib), __builtin_shuffle(z, ib)};
            const F4 lim =
                __builtin_shuffle(extent, ia) + __builtin_shuffle(bound, ib) + __builtin_shuffle(reach, ib);
            return Bits(d.SqrMagnitude() <= lim * lim);
        };
        const int first = test(firstA, firstB), second = test(secondA, secondB);
        const int probes = (1 << n) - 1;  // never a lane past them, whatever its figures
        near[0] = ((first & 7) << 1) & probes;
        near[1] = (((first >> 3) & 1) << 2 | (second & 1) << 3) & probes;
        near[2] = (((second >> 1) & 1) << 3) & probes;
    }
#endif
    for (std::size_t i = 0; i < n; ++i) {
        const Probe& a = m_probes[i];
        if (a.solverIndex != 0) {
            Collider* ac = a.collider;
            const Vector3 moved = a.centre - ac->m_nearbyCentre;
            float drift = Max(std::fabs(moved.x), Max(std::fabs(moved.y), std::fabs(moved.z))) + a.reach;
            if (ac->m_nearbyVersion != m_shapeVersion || drift > kNearbySlack) {
                FindNearbyScenery(ac);
                drift = a.reach;
            }
            const NearbyScenery* s = ac->m_nearby.data();
            const NearbyScenery* const end =
                s + (drift < ac->m_nearbyClear ? ac->m_nearbyPlanes : ac->m_nearby.size());
            for (; s != end; ++s) {
                if (!s->plane && Outside(a.centre, s->lo, s->hi, a.reach)) continue;
                TryScenery(a, *s, dt);
            }
        }
        if (fourWide) {
            for (int close = near[i]; close != 0; close &= close - 1) {
                const Probe& b = m_probes[static_cast<std::size_t>(__builtin_ctz(close))];
                if (((a.solverIndex | b.solverIndex) == 0) | (a.body == b.body) |
                    ((a.meets & b.layerBit) == 0))
                    continue;
                VisitPair(a, b, dt, woke);
            }
            continue;
        }
        for (std::size_t j = i + 1; j < n; ++j) {
            const Probe& b = m_probes[j];
            // All tests at once, without a branch each: most pairs fail one, and which one varies.
            const float lim = a.bound + a.reach + b.bound + b.reach;
            const bool isNear = ((a.centre - b.centre).SqrMagnitude() <= lim * lim) &
                                ((a.solverIndex | b.solverIndex) != 0) & (a.body != b.body) &
                                ((a.meets & b.layerBit) != 0);
            if (!isNear) continue;
            VisitPair(a, b, dt, woke);
        }
    }
}

// A pair near enough to meet within the step: a moving ball wakes a sleeper it closes on, or the two are
// tried as a contact.
void PhysicsWorld::VisitPair(const Probe& a, const Probe& b, float dt, bool& woke) {
    const bool aMoves = a.solverIndex != 0;
    if (aMoves != (b.solverIndex != 0) && Wake(aMoves ? a.body : b.body, aMoves ? b.body : a.body, dt)) {
        woke = true;
        return;
    }
    if (aMoves)
        TryPair(a, b, dt);
    else
        TryPair(b, a, dt);
}

}  // namespace engine::physics
