// The lone contacts' solve (see SolveLoneContacts), shared by the contact solver and the world: the world
// goes on from the four-wide solve's lanes straight into its bodies' integration, without writing the new
// velocities into the slots and reading them back.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>

#include "engine/physics/contact_solver.h"
#include "engine/physics/lanes.h"
#include "engine/physics/material.h"
#include "engine/physics/rolling_resistance.h"

namespace engine::physics::lone {

// A ball resting on the cloth sits a float rounding into it: overlaps within the slop are left alone.
inline constexpr float kOverlapSlop = 1e-6f;

// Plain comparisons: the library's fmax and fmin are calls.
inline float Max(float a, float b) {
    return a > b ? a : b;
}
inline float Min(float a, float b) {
    return a < b ? a : b;
}

// One lone contact, solved on its own: the body's only contact, against scenery (see SolveLoneContacts).
inline void SolveLoneContact(Contact& c, SolverBody& a, const SolverSettings& s, float invDt) {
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
// repeat the first contact and are not written back. The bodies' new velocities go to `then` (see SolveLone).
template <class Then>
[[gnu::always_inline]] inline void SolveLoneFour(Contact* const* group, int n, std::span<SolverBody> bodies,
                                                 const SolverSettings& s, float invDt, Then& then) {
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
    V3 pushed{zero, zero, zero};  // every slot starts the step with none
    if (Any(pressed)) {
        const F4 push = lanes::Min((-sep - Splat(kOverlapSlop)) * Splat(invDt), second.v.z);
        const M4 pushes = pressed & (push > zero);
        Rows pv = LoadRows(&a[0]->pv.x, &a[1]->pv.x, &a[2]->pv.x, &a[3]->pv.x);
        pv.v = Select(pushes, pv.v + nn * (normalMass * push * im), pv.v);
        float* pvs[4] = {&a[0]->pv.x, &a[1]->pv.x, &a[2]->pv.x, &a[3]->pv.x};
        StoreRows(pv, pvs, n);
        pushed = pv.v;
    }

    for (int i = 0; i < n; ++i) {
        c[i]->normalImpulse = lambda[i];
        c[i]->frictionImpulse = Lane(f, i);
    }
    then(c, a, n, v, w, pushed);
}
#endif

// SolveLoneContacts, with what becomes of the velocities of bodies solved four at a time left to `then`:
// then(contacts, slots, n, v, w, pv) with the group's contacts and slots (four, past n the first again), v
// and w the lanes' new velocities as rows read from the slots (w after v in each), pv the lanes' new
// overlap-removing velocities (already in the slots).
template <class Then>
[[gnu::always_inline]] inline std::size_t SolveLone(std::span<Contact> contacts, std::span<SolverBody> bodies,
                                                    const SolverSettings& s, std::span<Contact* const> alone,
                                                    Then&& then) {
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
            SolveLoneFour(group, n, bodies, s, invDt, then);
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
            SolveLoneFour(group, n, bodies, s, invDt, then);
            n = 0;
        }
#endif
    }
#if defined(__SSE__)
    if (n == 1)
        SolveLoneContact(*group[0], bodies[group[0]->bodyA], s, invDt);
    else if (n > 1)
        SolveLoneFour(group, n, bodies, s, invDt, then);
#endif
    return coupled;
}

}  // namespace engine::physics::lone
