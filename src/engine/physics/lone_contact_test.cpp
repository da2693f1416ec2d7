// A ball's only contact is solved on its own, in closed form: it must land where the iterations land.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

#include "engine/physics/contact_solver.h"
#include "engine/physics/rolling_resistance.h"

namespace engine::physics {
namespace {

// Solves a ball's single contact with scenery in closed form and checks it three ways: against the
// iterative solver, against itself when several contacts are solved together, and on which
// contacts qualify at all. A Case becomes a ball's solver slot and its contact; balls start at
// slot 1, and slot 0 stands for the scenery. CountContacts has to run before SolveLoneContacts,
// which takes a contact as lone only if its body's count is exactly 1. The solvers change slots
// and contacts in place, so either side of a comparison gets a fresh set.
struct Case {
    const char* name;
    Vector3 v, w;      // ball velocity and spin at the start of the solve
    Vector3 normal;    // cloth or cushion
    float separation;  // negative: pressed in
    float friction, restitution, rolling;
    Vector3 warmFriction;  // last step's friction impulse
    float warmNormal;
};

// Mass 1 and the inertia of a solid sphere, 0.4 m r^2, with r = 0.027. invInertia times r^2 is
// then 2.5, so a friction impulse of 1 takes away a slip of 1 + 2.5 = 3.5. v0 keeps the velocity
// from before the solve, by which closing speed and bounce are judged.
SolverBody Ball(Vector3 v, Vector3 w) {
    SolverBody b;
    b.v = b.v0 = v;
    b.w = w;
    const float invMass = 1.0f, invInertia = 1.0f / (0.4f * 0.027f * 0.027f);
    b.invMass = {invMass, invMass, invMass};
    b.invInertia = {invInertia, invInertia, invInertia};
    return b;
}

// The contact search counts each body's live contacts as it finds them; here they are counted afterwards.
void CountContacts(std::span<const Contact> contacts, std::span<SolverBody> bodies) {
    // Dormant contacts and the scenery in slot 0 are left out. Counts are added to what the slots
    // already hold, so call this once on fresh slots.
    for (const Contact& c : contacts) {
        if (c.dormant) continue;
        ++bodies[c.bodyA].contacts;
        if (c.bodyB != 0) ++bodies[c.bodyB].contacts;
    }
}

Contact Touch(const Case& k) {
    Contact c;
    c.bodyA = 1;
    c.normal = k.normal;
    c.separation = k.separation;
    c.radiusA = 0.027f;
    c.friction = k.friction;
    c.restitution = k.restitution;
    c.rollingFriction = k.rolling;
    c.touching = true;
    c.frictionImpulse = k.warmFriction;
    c.normalImpulse = k.warmNormal;
    return c;
}

std::vector<Case> Cases() {
    const Vector3 up{0, 1, 0};
    // With mass 1, stopping this fall takes a normal impulse of 0.2, the value most resting cases
    // carry as warmNormal. Friction 0.2 then allows an impulse of 0.04: the first case would need
    // 3 / 3.5 = 0.86 to stop its slip, so it slides, while "rolling" has no slip to stop.
    const float g = -0.2f;  // one step of gravity, already in the velocity
    return {
        {"sliding, no spin", {3, g, 0}, {}, up, 0, 0.2f, 0, 0.01f, {}, 0},
        {"rolling", {2, g, 1}, {1 / 0.027f, 0, -2 / 0.027f}, up, 0, 0.2f, 0, 0.01f, {0, 0, 0}, 0.2f},
        {"rolling, slightly off",
         {2, g, 1},
         {1.01f / 0.027f, 0.5f, -2 / 0.027f},
         up,
         -5e-7f,
         0.2f,
         0,
         0.01f,
         {0.001f, 0, 0},
         0.2f},
        {"spinning on the spot", {0, g, 0}, {0, 40, 0}, up, 0, 0.2f, 0, 0.01f, {}, 0.2f},
        {"draw spin, sliding", {4, g, 0}, {0, 0, 3 / 0.027f}, up, 0, 0.2f, 0, 0.01f, {-0.01f, 0, 0}, 0.2f},
        {"landing from a jump", {1, -3, 0}, {}, up, 0, 0.2f, 0.5f, 0.01f, {}, 0},
        {"pressed into the cloth", {1, g, 0}, {0, 0, -1 / 0.027f}, up, -1e-4f, 0.2f, 0, 0.01f, {}, 0.2f},
        {"against a cushion", {0, 0, 2}, {0, 5, 0}, {0, 0, -1}, 0, 0.14f, 0.7f, 0, {}, 0},
        {"leaving the cloth", {1, 2, 0}, {}, up, 0.001f, 0.2f, 0, 0.01f, {}, 0.1f},
    };
}

TEST(LoneContact, LandsWhereTheIterationsLand) {
    const std::vector<Case> cases = Cases();
    SolverSettings s;
    s.dt = 0.001f;
    s.bounceThreshold = 0.01f;
    // The closed form reads only dt and the bounce threshold; the many iterations and the zero
    // tolerance serve the reference, which has to settle before it can be compared.
    s.velocityIterations = 200;
    s.positionIterations = 200;
    s.tolerance = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<SolverBody> lone{SolverBody{}, Ball(k.v, k.w)};
        std::vector<Contact> one{Touch(k)};
        CountContacts(one, lone);
        ASSERT_EQ(SolveLoneContacts(one, lone, s), 0u);
        ASSERT_TRUE(one[0].lone);

        std::vector<SolverBody> it{SolverBody{}, Ball(k.v, k.w)};
        std::vector<Contact> ref{Touch(k)};
        // The closed form keeps the same order: contact impulses first, then rolling resistance,
        // which is sized by the normal impulse, then the overlap.
        PrepareAndWarmStart(ref, it, s);
        SolveVelocities(ref, it, s);
        ApplyRollingResistance(ref, it);
        SolveOverlap(ref, it, s);
        FinishContacts(ref, it);

        // Spin is speed over radius, so an error of 1e-4 in speed is 1e-4 / 0.027, about 4e-3, in
        // spin: hence the wider margin.
        const float tv = 1e-4f, tw = 1e-2f;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(lone[1].v[i], it[1].v[i], tv) << "velocity axis " << i;
            EXPECT_NEAR(lone[1].w[i], it[1].w[i], tw) << "spin axis " << i;
            EXPECT_NEAR(lone[1].pv[i], it[1].pv[i], tv) << "push-out axis " << i;
            EXPECT_NEAR(one[0].frictionImpulse[i], ref[0].frictionImpulse[i], 1e-5f) << "friction axis " << i;
        }
        EXPECT_NEAR(one[0].normalImpulse, ref[0].normalImpulse, 1e-5f);
        EXPECT_EQ(one[0].bounce, ref[0].bounce);
    }
}

// Several balls' lone contacts are solved together, four at a time: each exactly as when solved alone.
TEST(LoneContact, SolvedTogetherAsEachAlone) {
    const std::vector<Case> cases = Cases();
    SolverSettings s;
    s.dt = 0.001f;
    s.bounceThreshold = 0.01f;
    auto same = [](Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // Counts from 2 to 9 cover the ways a batch can end when lanes are four wide: 8 fills two
    // groups, 6 leaves two contacts in a padded group, and 5 and 9 leave one for the one-body
    // path.
    for (std::size_t count = 2; count <= cases.size(); ++count) {
        std::vector<SolverBody> bodies{SolverBody{}};
        std::vector<Contact> contacts;
        for (std::size_t i = 0; i < count; ++i) {
            bodies.push_back(Ball(cases[i].v, cases[i].w));
            contacts.push_back(Touch(cases[i]));
            contacts.back().bodyA = static_cast<int>(i) + 1;
        }
        CountContacts(contacts, bodies);
        ASSERT_EQ(SolveLoneContacts(contacts, bodies, s), 0u);
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(cases[i].name);
            std::vector<SolverBody> one{SolverBody{}, Ball(cases[i].v, cases[i].w)};
            std::vector<Contact> c{Touch(cases[i])};
            CountContacts(c, one);
            SolveLoneContacts(c, one, s);
            const SolverBody& b = bodies[i + 1];
            EXPECT_TRUE(same(b.v, one[1].v) && same(b.w, one[1].w) && same(b.pv, one[1].pv)) << count;
            EXPECT_TRUE(same(contacts[i].frictionImpulse, c[0].frictionImpulse)) << count;
            EXPECT_EQ(std::memcmp(&contacts[i].normalImpulse, &c[0].normalImpulse, sizeof(float)), 0)
                << count;
            EXPECT_EQ(contacts[i].friction, c[0].friction);
            EXPECT_EQ(contacts[i].bounce, c[0].bounce);
        }
    }
}

TEST(LoneContact, OnlyABallsSingleSceneryContactIsAlone) {
    // Ball 1 on the cloth and touching ball 2; ball 3 on the cloth only; ball 4 about to hit a cushion.
    std::vector<SolverBody> b(5);
    for (int i = 1; i < 5; ++i) b[i] = Ball({1, 0, 0}, {});
    b[4].isotropic = true;
    auto contact = [](int a, int bb, float toi) {
        Contact c;
        c.bodyA = a;
        c.bodyB = bb;
        c.toi = toi;
        return c;
    };
    std::vector<Contact> cs{contact(1, 0, -1), contact(1, 2, -1), contact(2, 0, -1), contact(3, 0, -1),
                            contact(4, 0, 0.5f)};
    // Not counted, so ball 3 keeps a count of 1 and its live contact stays lone; the dormant one
    // is neither lone nor coupled.
    Contact asleep = contact(3, 0, -1);
    asleep.dormant = true;
    cs.push_back(asleep);
    CountContacts(cs, b);
    // The four are the cloth contacts of balls 1 and 2, which have two contacts each, the touch
    // between those balls, and ball 4's contact, ruled out only by its toi of 0.5.
    EXPECT_EQ(SolveLoneContacts(cs, b, {}), 4u);
    const bool expected[] = {false, false, false, true, false, false};
    for (std::size_t i = 0; i < cs.size(); ++i) EXPECT_EQ(cs[i].lone, expected[i]) << "contact " << i;

    // A ball with a frozen axis is never solved alone.
    std::vector<SolverBody> f{SolverBody{}, Ball({1, 0, 0}, {})};
    f[1].isotropic = false;
    std::vector<Contact> one{contact(1, 0, -1)};
    CountContacts(one, f);
    EXPECT_EQ(SolveLoneContacts(one, f, {}), 1u);
    EXPECT_FALSE(one[0].lone);
}

}  // namespace
}  // namespace engine::physics
