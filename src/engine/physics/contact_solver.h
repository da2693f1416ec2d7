// Sequential impulses over single-point sphere contacts, one short function per phase of a step:
// prepare, warm start, solve velocities, solve overlap. Contacts go through the spheres' centres, so the
// normal impulse never turns a body; friction does.
//
// Bounce: a contact bounces when its surfaces touch at the start of the step, or when they would meet
// within the step (a speculative contact with a time of impact), and they close at least at the bounce
// threshold. A speculative contact is braced along the normal the bodies will have when they meet, and
// bodies it bounces are moved as if the blow fell at the time of impact: with their old velocity up to
// it, with the new one after. Balls then part along the true line of centres however fast they move, and
// nothing passes through anything.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/math.h"
#include "engine/physics/material.h"

namespace engine::physics {

class Collider;

struct SolverBody {
    Vector3 v, w;        // velocities being solved
    Vector3 v0;          // at the start of the step, before forces: what a bounce is measured from
    Vector3 pv;          // overlap-removing velocity, applied to the position only, then dropped
    Vector3 invMass;     // per world axis; zero where frozen, for kinematic bodies and for the world
    Vector3 invInertia;  // per world axis
    float reach = 0;     // how far it may travel in the step, to find what it could meet
    Vector3 shift;       // back to where a blow fell within the step (see FinishContacts); zero between steps
    bool isotropic = true;  // invMass and invInertia each the same on every axis (no frozen axis)
    int contacts = 0;       // live contacts it takes part in this step
};

struct Contact {
    std::uint64_t key = 0;  // (lower collider id << 32) | higher id
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    int bodyA = 0, bodyB = 0;  // solver body indices; 0 is the immovable world
    Vector3 normal;            // from B towards A
    Vector3 point;             // on B's surface
    // The lone contacts' solve reads these two rows of four floats four contacts at a time: kept in order.
    float separation = 0;
    float radiusA = 0;
    float friction = 0, restitution = 0;
    float rollingFriction = 0;   // against scenery only
    float spinningFriction = 0;  // against scenery only
    float maxDepenetration = 1e32f;
    float radiusB = 0;        // 0 unless B is a sphere
    ImpactResponse impact;    // how the bounce and the grip follow the blow's speed
    float touchDistance = 0;  // the pair's contact offsets

    // Solver state.
    Vector3 rA, rB, tangent1, tangent2;
    Vector3 tangentsFor;  // the normal the tangents were made for
    float normalMass = 0;
    float normalK = 0;  // its inverse: velocity change per unit of impulse
    float tangentMass11 = 0, tangentMass12 = 0, tangentMass22 = 0;  // inverse of the 2x2 tangent matrix
    float tangentScale = 0;
    float normalImpulse = 0;
    float tangentImpulse1 = 0, tangentImpulse2 = 0;
    Vector3 frictionImpulse;  // world vector, carried to the next step for warm starting
    float velocityTarget = 0;
    float closingSpeed = 0;  // normal velocity at the start of the step; negative when closing
    float toi = -1;          // fraction of the step at which a speculative contact meets; -1 for none
    bool bounce = false;     // the velocity target is a bounce
    float pseudoImpulse = 0, pseudoTarget = 0, pseudoMass = 0;
    bool touching = false;  // surfaces within the touch distance at the start of the step
    bool reported = false;  // "began" already sent for this touch
    bool dormant = false;   // all bodies asleep: kept for continuity, not solved
    bool ended = false;     // gone this step: reported as ended, then dropped
    bool matched = false;   // found again this step (used on last step's list while merging)
    bool lone = false;      // the only contact of its body, against scenery: solved on its own
    bool carried = false;   // brings its own state from the last step (see PhysicsWorld): nothing to merge
};

struct SolverSettings {
    float dt = 0.001f;
    float bounceThreshold = 0.01f;
    int velocityIterations = 10;
    int positionIterations = 16;
    float tolerance = 1e-5f;  // stop once no constraint changes a velocity by more than this
};

// Masses, tangents and targets of each contact, and the impulses it starts from applied (warm start).
void PrepareAndWarmStart(std::span<Contact> contacts, std::span<SolverBody> bodies, const SolverSettings& s);
// Needs each body's count of live contacts (SolverBody::contacts, which the contact search keeps).
// A ball whose only contact is with scenery (one on the cloth, touching nothing else) has nothing to
// share its impulses with: its contact is solved exactly, on its own, instead of in the iterations: masses,
// normal then friction (exact for a single contact through the centre of an isotropic ball), rolling
// resistance and overlap. Marks those contacts `lone` and returns how many others are left to iterate.
// `alone` are contacts known to be lone already (marked so), solved with them.
std::size_t SolveLoneContacts(std::span<Contact> contacts, std::span<SolverBody> bodies,
                              const SolverSettings& s, std::span<Contact* const> alone = {});
// Both return the iterations used.
int SolveVelocities(std::span<Contact> contacts, std::span<SolverBody> bodies, const SolverSettings& s);
int SolveOverlap(std::span<Contact> contacts, std::span<SolverBody> bodies, const SolverSettings& s);
// Moves bodies bounced by a speculative contact back to where the blow fell, and keeps the friction
// impulse for the next step's warm start.
void FinishContacts(std::span<Contact> contacts, std::span<SolverBody> bodies);

}  // namespace engine::physics
