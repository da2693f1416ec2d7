#include "engine/physics/contact_solver.h"

#include <cmath>

#include "engine/physics/lanes.h"
#include "engine/physics/material.h"
#include "engine/physics/rolling_resistance.h"

namespace engine::physics {

namespace {
constexpr float kOverlapSlop = 1e-6f;
}  // namespace

namespace {

Vector3 Mul(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// Plain comparisons: the library's fmax is a call.
float Max(float a, float b) {
    return a > b ? a : b;
}
float Min(float a, float b) {
    return a < b ? a : b;
}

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

// One lone contact, solved on its own: the body's only contact, against scenery (see SolveLoneContacts).
void SolveLoneContact(Contact& c, SolverBody& a, const SolverSettings& s, float invDt) {
    // Only the impulses leave this contact: nothing later in the step reads its solver fields.
    const Vector3 n = c.normal;
    const float r = c.radiusA;
    const float im = a.invMass.x, ii = a.invInertia.x;
    const float kn = im * Vector3::Dot(n, n);
    const float normalMass = kn > 0 ? 1.0f / kn : 0;
    const float kt = im + ii * (r * r);
    const float closing = Vector3::Dot(n, a.v0);
    float target = -Max(c.separation, 0.0f) * invDt;
    c.bounce = c.touching && -closing >= s.bounceThreshold && c.restitution > 0;
    if (c.bounce) {
        target = Max(target, -BounceAtSpeed(c.restitution, c.impact, -closing) * closing);
        c.friction *= GripAtSpeed(c.impact, -closing);
    }

    // Alone, the contact needs no iterations and no warm start: the normal impulse goes through the
    // centre and friction acts across the normal, so neither disturbs the other, and the friction the
    // iterations would settle on is the one that stops the slip, held within its disc.
    const float lambda = Max(normalMass * (target - Vector3::Dot(n, a.v)), 0.0f);
    c.normalImpulse = lambda;
    const Vector3 wn = Vector3::Cross(a.w, n);  // w x rA = -r (w x n)
    Vector3 slip = a.v - wn * r;
    slip -= n * Vector3::Dot(n, slip);
    Vector3 f = kt > 0 ? slip * (-1.0f / kt) : Vector3{};
    const float limit = c.friction * lambda;
    const float len2 = f.SqrMagnitude();
    bool sliding = false;
    if (len2 > limit * limit) {
        f *= limit / std::sqrt(len2);
        // What slip the clamped friction leaves decides below whether the ball rolls.
        sliding = (slip + f * kt).SqrMagnitude() > kRollingSlip * kRollingSlip;
    }
    c.frictionImpulse = f;
    a.v += (n * lambda + f) * im;
    a.w += Vector3::Cross(n, f) * (-r * ii);  // rA x f

    // Rolling resistance, as for any ball on the cloth; the friction has just taken the slip away.
    if (c.rollingFriction > 0 && lambda > 0 && !sliding && ii > 0)
        a.w -= RollingBrake(a.w, n, c.rollingFriction * r * lambda * ii);
    if (c.spinningFriction > 0 && lambda > 0)
        a.w -= SpinningBrake(a.w, n, c.spinningFriction * r * lambda * ii);

    // Overlap beyond the slop, pushed out exactly at once: nothing else pushes back.
    if (c.separation < -kOverlapSlop) {
        const float push = Min((-c.separation - kOverlapSlop) * invDt, c.maxDepenetration);
        if (push > 0) a.pv += n * (normalMass * push * im);
    }
}

#if defined(__SSE__)
// Four lone contacts at once (of four different bodies), each lane exactly as SolveLoneContact. Lanes past n
// repeat the first contact and are not written back.
void SolveLoneFour(Contact* const* group, int n, std::span<SolverBody> bodies, const SolverSettings& s,
                   float invDt) {
    using namespace lanes;
    Contact* c[4];
    SolverBody* a[4];
    for (int i = 0; i < 4; ++i) {
        c[i] = group[i < n ? i : 0];
        a[i] = &bodies[c[i]->bodyA];
    }
    const V3 nn = LoadRows(&c[0]->normal.x, &c[1]->normal.x, &c[2]->normal.x, &c[3]->normal.x).v;
    const Rows first = LoadRows(&c[0]->separation, &c[1]->separation, &c[2]->separation, &c[3]->separation);
    const Rows second = LoadRows(&c[0]->rollingFriction, &c[1]->rollingFriction, &c[2]->rollingFriction,
                                 &c[3]->rollingFriction);
    const F4 sep = first.v.x, r = first.v.y, restitution = first.w;
    F4 friction = first.v.z;
    // invMass is followed by invInertia: one load brings both x.
    const Rows masses = LoadRows(&a[0]->invMass.x, &a[1]->invMass.x, &a[2]->invMass.x, &a[3]->invMass.x);
    const F4 im = masses.v.x, ii = masses.w;
    Rows v = LoadRows(&a[0]->v.x, &a[1]->v.x, &a[2]->v.x, &a[3]->v.x);
    Rows w = LoadRows(&a[0]->w.x, &a[1]->w.x, &a[2]->w.x, &a[3]->w.x);
    const V3 v0 = LoadRows(&a[0]->v0.x, &a[1]->v0.x, &a[2]->v0.x, &a[3]->v0.x).v;
    const F4 zero = Splat(0);

    const F4 kn = im * Dot(nn, nn);
    const F4 normalMass = Select(kn > zero, Splat(1.0f) / kn, zero);
    const F4 kt = im + ii * (r * r);
    const F4 closing = Dot(nn, v0);
    F4 target = -lanes::Max(sep, zero) * Splat(invDt);
    const M4 bounce = Mask(c[0]->touching, c[1]->touching, c[2]->touching, c[3]->touching) &
                      (-closing >= Splat(s.bounceThreshold)) & (restitution > zero);
    const int bounces = Bits(bounce);
    for (int i = 0; i < n; ++i) c[i]->bounce = bounces & (1 << i);
    if (bounces) {
        for (int i = 0; i < n; ++i) {
            if (!(bounces & (1 << i))) continue;
            target[i] =
                Max(target[i], -BounceAtSpeed(c[i]->restitution, c[i]->impact, -closing[i]) * closing[i]);
            c[i]->friction *= GripAtSpeed(c[i]->impact, -closing[i]);
            friction[i] = c[i]->friction;
        }
    }

    const F4 lambda = lanes::Max(normalMass * (target - Dot(nn, v.v)), zero);
    const V3 wn = Cross(w.v, nn);
    V3 slip = v.v - wn * r;
    slip = slip - nn * Dot(nn, slip);
    const M4 massive = kt > zero;
    V3 f = Select(massive, slip * (Splat(-1.0f) / kt), V3{zero, zero, zero});
    const F4 limit = friction * lambda;
    const F4 len2 = f.SqrMagnitude();
    const M4 clamp = len2 > limit * limit;
    M4 sliding = M4{0, 0, 0, 0};
    if (Any(clamp)) {
        const V3 held = f * (limit / Sqrt(len2));
        f = Select(clamp, held, f);
        sliding = clamp & ((slip + held * kt).SqrMagnitude() > Splat(kRollingSlip * kRollingSlip));
    }
    v.v = v.v + (nn * lambda + f) * im;
    w.v = w.v + Cross(nn, f) * (-r * ii);

    const F4 rolling = second.v.x;
    const M4 rolls = (rolling > zero) & (lambda > zero) & ~sliding & (ii > zero);
    if (Any(rolls)) {
        const V3 roll = w.v - nn * Dot(w.v, nn);
        const F4 rate2 = roll.SqrMagnitude();
        const F4 rate = Sqrt(rate2);
        const F4 most = rolling * r * lambda * ii;
        const V3 brake = roll * (Select(most < rate, most, rate) / rate);
        w.v = Select(rolls & ~(rate2 <= zero), w.v - brake, w.v);  // none when it does not roll
    }
    const F4 spinning = second.v.y;
    const M4 spins = (spinning > zero) & (lambda > zero);
    if (Any(spins)) {
        const F4 spin = Dot(w.v, nn);
        const F4 most = spinning * r * lambda * ii;
        const F4 brake = Select(spin > most, most, Select(spin < -most, -most, spin));
        w.v = Select(spins, w.v - nn * brake, w.v);
    }

    const M4 pressed = sep < Splat(-kOverlapSlop);
    if (Any(pressed)) {
        const F4 push = lanes::Min((-sep - Splat(kOverlapSlop)) * Splat(invDt), second.v.z);
        const M4 pushes = pressed & (push > zero);
        Rows pv = LoadRows(&a[0]->pv.x, &a[1]->pv.x, &a[2]->pv.x, &a[3]->pv.x);
        pv.v = Select(pushes, pv.v + nn * (normalMass * push * im), pv.v);
        float* pvs[4] = {&a[0]->pv.x, &a[1]->pv.x, &a[2]->pv.x, &a[3]->pv.x};
        StoreRows(pv, pvs, n);
    }

    for (int i = 0; i < n; ++i) {
        c[i]->normalImpulse = lambda[i];
        c[i]->frictionImpulse = Lane(f, i);
    }
    // v is followed by w: v first, so that w's own store has the last word on w.x.
    float* vs[4] = {&a[0]->v.x, &a[1]->v.x, &a[2]->v.x, &a[3]->v.x};
    float* ws[4] = {&a[0]->w.x, &a[1]->w.x, &a[2]->w.x, &a[3]->w.x};
    StoreRows(v, vs, n);
    StoreRows(w, ws, n);
}
#endif

}  // namespace

std::size_t SolveLoneContacts(std::span<Contact> contacts, std::span<SolverBody> bodies,
                              const SolverSettings& s, std::span<Contact* const> alone) {
    const float invDt = 1.0f / s.dt;
    std::size_t coupled = 0;
#if defined(__SSE__)
    Contact* group[4];
    int n = 0;
#endif
    for (Contact& c : contacts) {
        // A speculative contact moves its body back to the time of impact with the others: not alone.
        c.lone = !c.dormant && c.bodyB == 0 && c.toi < 0 && bodies[c.bodyA].contacts == 1 &&
                 bodies[c.bodyA].isotropic;
        if (!c.lone) {
            coupled += !c.dormant;
            continue;
        }
        if constexpr (!lanes::kFourWide) {
            SolveLoneContact(c, bodies[c.bodyA], s, invDt);
            continue;
        }
#if defined(__SSE__)
        // Each lone contact has a body of its own: they are solved in any order, four at a time.
        group[n++] = &c;
        if (n == 4) {
            SolveLoneFour(group, n, bodies, s, invDt);
            n = 0;
        }
#endif
    }
    for (Contact* c : alone) {
        if constexpr (!lanes::kFourWide) {
            SolveLoneContact(*c, bodies[c->bodyA], s, invDt);
            continue;
        }
#if defined(__SSE__)
        group[n++] = c;
        if (n == 4) {
            SolveLoneFour(group, n, bodies, s, invDt);
            n = 0;
        }
#endif
    }
#if defined(__SSE__)
    if (n == 1)
        SolveLoneContact(*group[0], bodies[group[0]->bodyA], s, invDt);
    else if (n > 1)
        SolveLoneFour(group, n, bodies, s, invDt);
#endif
    return coupled;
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
