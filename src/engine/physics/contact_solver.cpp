#include "engine/physics/contact_solver.h"

#include <cmath>

#include "engine/physics/lanes.h"
#include "engine/physics/lone_solve.h"
#include "engine/physics/material.h"
#include "engine/physics/rolling_resistance.h"
#include "engine/physics/scalar_ops.h"

namespace engine::physics {

namespace {
constexpr float kOverlapSlop = lone::kOverlapSlop;
}  // namespace

namespace {

Vector3 Mul(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// Plain comparisons: the library's fmax is a call.

// A fixed orthonormal pair across the normal, so that the same normal always gives the same tangents.
void TangentBasis(Vector3 n, Vector3& t1, Vector3& t2) {
    if (std::fabs(n.x) >= 0.57735f)
        t1 = Vector3{n.y, -n.x, 0} * (1.0f / std::sqrt(n.x * n.x + n.y * n.y));
    else
        t1 = Vector3{0, n.z, -n.y} * (1.0f / std::sqrt(n.y * n.y + n.z * n.z));
    t2 = Vector3::Cross(n, t1);
}

// Most contacts are with the immovable world (cloth, cushions): its side is skipped. Inlined by force: the
// solver's inner loop is mostly these two.
[[gnu::always_inline]] inline Vector3 RelativeVelocity(const SolverBody& a, const SolverBody& b,
                                                       const Contact& c) {
    Vector3 v = a.v + Vector3::Cross(a.w, c.rA);
    if (c.bodyB != 0) v -= b.v + Vector3::Cross(b.w, c.rB);
    return v;
}

[[gnu::always_inline]] inline void ApplyImpulse(SolverBody& a, SolverBody& b, const Contact& c, Vector3 p) {
    a.v += Mul(a.invMass, p);
    a.w += Mul(a.invInertia, Vector3::Cross(c.rA, p));
    if (c.bodyB == 0) return;
    b.v -= Mul(b.invMass, p);
    b.w -= Mul(b.invInertia, Vector3::Cross(c.rB, p));
}

// One contact's masses, tangents, targets and the impulses it starts from. Reads only what the step began
// with (masses, v0), never the velocities being solved.
[[gnu::always_inline]] inline void PrepareContact(Contact& c, const SolverBody& a, const SolverBody& b,
                                                  const SolverSettings& s, float invDt) {
    const Vector3 n = c.normal;
    c.rA = n * -c.radiusA;
    c.rB = n * c.radiusB;
    Vector3 t1 = c.tangent1, t2 = c.tangent2;
    if (!(c.tangentsFor == n)) {  // a lasting contact on a flat surface keeps its tangents
        TangentBasis(n, t1, t2);
        c.tangent1 = t1;
        c.tangent2 = t2;
        c.tangentsFor = n;
    }

    // The world's side adds exact zeros: it is left out.
    float kn = Vector3::Dot(n, Mul(a.invMass, n));
    Vector3 im = a.invMass;
    Vector3 ii = a.invInertia * (c.radiusA * c.radiusA);
    if (c.bodyB != 0) {
        kn += Vector3::Dot(n, Mul(b.invMass, n));
        im += b.invMass;
        ii += b.invInertia * (c.radiusB * c.radiusB);
    }
    c.normalMass = kn > 0 ? 1.0f / kn : 0;
    c.normalK = kn;

    // Both contact arms lie along the normal, so r x t1 = -+r t2 and r x t2 = +-r t1. Without frozen
    // axes the tangent matrix is a multiple of the identity.
    float k11, k22;
    if ((a.isotropic && b.isotropic) || (im.x == im.y && im.y == im.z && ii.x == ii.y && ii.y == ii.z)) {
        k11 = k22 = im.x + ii.x;
        c.tangentMass11 = c.tangentMass22 = k11 > 0 ? 1.0f / k11 : 0;
        c.tangentMass12 = 0;
    } else {
        k11 = Vector3::Dot(t1, Mul(im, t1)) + Vector3::Dot(t2, Mul(ii, t2));
        float k12 = Vector3::Dot(t1, Mul(im, t2)) - Vector3::Dot(t2, Mul(ii, t1));
        k22 = Vector3::Dot(t2, Mul(im, t2)) + Vector3::Dot(t1, Mul(ii, t1));
        float det = k11 * k22 - k12 * k12;
        if (det > 1e-20f) {
            float inv = 1.0f / det;
            c.tangentMass11 = k22 * inv;
            c.tangentMass12 = -k12 * inv;
            c.tangentMass22 = k11 * inv;
        } else {
            c.tangentMass11 = k11 > 0 ? 1.0f / k11 : 0;
            c.tangentMass22 = k22 > 0 ? 1.0f / k22 : 0;
            c.tangentMass12 = 0;
        }
    }
    c.tangentScale = 0.5f * (k11 + k22);

    // Normal arms: the spins add nothing along the normal.
    c.closingSpeed = Vector3::Dot(n, c.bodyB ? a.v0 - b.v0 : a.v0);
    c.velocityTarget = -Max(c.separation, 0.0f) * invDt;
    c.bounce = (c.touching || c.toi >= 0) && -c.closingSpeed >= s.bounceThreshold && c.restitution > 0;
    if (c.bounce) {
        c.velocityTarget =
            Max(c.velocityTarget, -BounceAtSpeed(c.restitution, c.impact, -c.closingSpeed) * c.closingSpeed);
        c.friction *= GripAtSpeed(c.impact, -c.closingSpeed);
    }

    c.tangentImpulse1 = Vector3::Dot(c.frictionImpulse, t1);
    c.tangentImpulse2 = Vector3::Dot(c.frictionImpulse, t2);

    c.pseudoImpulse = 0;
    c.pseudoMass = c.normalMass;
    // A ball resting on the cloth sits a float rounding into it; pushing that out every step costs
    // position iterations for nothing, so overlaps within the slop are left alone.
    c.pseudoTarget =
        c.separation < -kOverlapSlop ? Min((-c.separation - kOverlapSlop) * invDt, c.maxDepenetration) : 0;
}

[[gnu::always_inline]] inline void WarmStartContact(const Contact& c, SolverBody& a, SolverBody& b) {
    ApplyImpulse(
        a, b, c,
        c.normal * c.normalImpulse + c.tangent1 * c.tangentImpulse1 + c.tangent2 * c.tangentImpulse2);
}

}  // namespace

// Preparing never reads the velocities that warm starting changes, so one pass does both.
void PrepareAndWarmStart(std::span<Contact> contacts, std::span<SolverBody> bodies, const SolverSettings& s) {
    const float invDt = 1.0f / s.dt;
    for (Contact& c : contacts) {
        if (c.dormant || c.lone) continue;
        SolverBody& a = bodies[c.bodyA];
        SolverBody& b = bodies[c.bodyB];
        PrepareContact(c, a, b, s, invDt);
        WarmStartContact(c, a, b);
    }
}

namespace {

#if defined(__SSE__)
// Lanes solved four at a time go back into their slots: v first, as w follows v, so that w's own store has
// the last word on w.x.
struct StoreLanes {
    void operator()(Contact* const*, SolverBody* const* a, int n, const lanes::Rows& v, const lanes::Rows& w,
                    const lanes::V3&) const {
        float* vs[4] = {&a[0]->v.x, &a[1]->v.x, &a[2]->v.x, &a[3]->v.x};
        float* ws[4] = {&a[0]->w.x, &a[1]->w.x, &a[2]->w.x, &a[3]->w.x};
        lanes::StoreRows(v, vs, n);
        lanes::StoreRows(w, ws, n);
    }
};
#else
struct StoreLanes {};
#endif

}  // namespace

std::size_t SolveLoneContacts(std::span<Contact> contacts, std::span<SolverBody> bodies,
                              const SolverSettings& s, std::span<Contact* const> alone) {
    return lone::SolveLone(contacts, bodies, s, alone, StoreLanes{});
}

int SolveVelocities(std::span<Contact> contacts, std::span<SolverBody> bodies, const SolverSettings& s) {
    if (contacts.empty()) return 0;
    int it = 0;
    while (it < s.velocityIterations) {
        ++it;
        float largest = 0;
        for (Contact& c : contacts) {
            if (c.dormant || c.lone) continue;
            SolverBody& a = bodies[c.bodyA];
            SolverBody& b = bodies[c.bodyB];

            // Friction first: keeping the bodies apart matters more, so the normal has the last word.
            Vector3 vr = RelativeVelocity(a, b, c);
            float vt1 = Vector3::Dot(c.tangent1, vr), vt2 = Vector3::Dot(c.tangent2, vr);
            float l1 = c.tangentImpulse1 - (c.tangentMass11 * vt1 + c.tangentMass12 * vt2);
            float l2 = c.tangentImpulse2 - (c.tangentMass12 * vt1 + c.tangentMass22 * vt2);
            float limit = c.friction * c.normalImpulse;
            float len2 = l1 * l1 + l2 * l2;
            if (len2 > limit * limit) {
                float k = len2 > 0 ? limit / std::sqrt(len2) : 0;
                l1 *= k;
                l2 *= k;
            }
            float d1 = l1 - c.tangentImpulse1, d2 = l2 - c.tangentImpulse2;
            c.tangentImpulse1 = l1;
            c.tangentImpulse2 = l2;
            if (d1 != 0 || d2 != 0) {
                ApplyImpulse(a, b, c, c.tangent1 * d1 + c.tangent2 * d2);
                largest = Max(largest, Max(std::fabs(d1), std::fabs(d2)) * c.tangentScale);
            }

            // Normal: through both centres, so only the linear velocities change.
            float vn = Vector3::Dot(c.normal, c.bodyB ? a.v - b.v : a.v);
            float lambda = Max(c.normalImpulse - c.normalMass * (vn - c.velocityTarget), 0.0f);
            float dn = lambda - c.normalImpulse;
            c.normalImpulse = lambda;
            if (dn != 0) {
                Vector3 p = c.normal * dn;
                a.v += Mul(a.invMass, p);
                if (c.bodyB) b.v -= Mul(b.invMass, p);
                largest = Max(largest, std::fabs(dn) * c.normalK);
            }
        }
        if (largest < s.tolerance) break;
    }
    return it;
}

int SolveOverlap(std::span<Contact> contacts, std::span<SolverBody> bodies, const SolverSettings& s) {
    bool any = false;
    for (const Contact& c : contacts) any |= !c.dormant && !c.lone && c.pseudoTarget > 0;
    if (!any) return 0;
    int it = 0;
    while (it < s.positionIterations) {
        ++it;
        float largest = 0;
        for (Contact& c : contacts) {
            if (c.dormant || c.lone || c.pseudoTarget <= 0) continue;
            SolverBody& a = bodies[c.bodyA];
            SolverBody& b = bodies[c.bodyB];
            float vn = Vector3::Dot(c.normal, a.pv - b.pv);
            float lambda = Max(c.pseudoImpulse - c.pseudoMass * (vn - c.pseudoTarget), 0.0f);
            float dn = lambda - c.pseudoImpulse;
            c.pseudoImpulse = lambda;
            if (dn != 0) {
                Vector3 p = c.normal * dn;
                a.pv += Mul(a.invMass, p);
                b.pv -= Mul(b.invMass, p);
                largest = Max(largest, std::fabs(dn) * c.normalK);
            }
        }
        if (largest < s.tolerance) break;
    }
    return it;
}

void FinishContacts(std::span<Contact> contacts, std::span<SolverBody> bodies) {
    bool anyShift = false;
    for (Contact& c : contacts) {
        if (c.dormant || c.lone) continue;
        c.frictionImpulse = c.tangent1 * c.tangentImpulse1 + c.tangent2 * c.tangentImpulse2;
        if (!c.bounce || c.toi < 0 || c.normalImpulse <= 0) continue;
        // The change of velocity this contact made should only act after the time of impact.
        Vector3 p = (c.normal * c.normalImpulse + c.frictionImpulse) * c.toi;
        SolverBody& a = bodies[c.bodyA];
        SolverBody& b = bodies[c.bodyB];
        a.shift -= Mul(a.invMass, p);
        b.shift += Mul(b.invMass, p);
        anyShift = true;
    }
    if (!anyShift) return;
    // Surfaces a body rests on held it all step long (a cushion pressing the ball down is met by the
    // cloth), so the shift must not lift it off them or press it in.
    for (const Contact& c : contacts) {
        if (c.dormant || c.lone || !c.touching) continue;
        SolverBody& a = bodies[c.bodyA];
        a.shift -= c.normal * Vector3::Dot(a.shift, c.normal);
        if (c.bodyB != 0) {
            SolverBody& b = bodies[c.bodyB];
            b.shift -= c.normal * Vector3::Dot(b.shift, c.normal);
        }
    }
    for (std::size_t i = 1; i < bodies.size(); ++i) {
        bodies[i].pv += bodies[i].shift;
        bodies[i].shift = {};
    }
}

}  // namespace engine::physics
