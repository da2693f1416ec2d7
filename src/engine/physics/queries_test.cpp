// Rays and sphere sweeps: against brute force on random scenes, and the world's filters.
#include "engine/physics/queries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/physics/contact_detection.h"
#include "engine/physics/test_table.h"

using namespace engine;
using namespace engine::physics;
using namespace engine::physics::testing;

namespace {

// Holds all three shapes at once; type says which of them the helpers below use.
struct Shape {
    ShapeType type;
    Sphere sphere;
    Plane plane;
    Box box;
};

// Signed distance between the shape and a sphere at p, negative when they overlap. A radius of 0
// measures from the point itself.
float Gap(const Shape& s, Vector3 p, float r) {
    Sphere probe{p, r};
    switch (s.type) {
        case ShapeType::Sphere:
            return SphereVsSphere(probe, s.sphere).separation;
        case ShapeType::Plane:
            return SphereVsPlane(probe, s.plane).separation;
        default:
            return SphereVsBox(probe, s.box).separation;
    }
}

// A radius of 0 selects the ray functions, anything larger the sweeps, so one test loop covers
// both.
bool Cast(const Shape& s, Vector3 o, float r, Vector3 d, float maxD, ShapeHit& h) {
    switch (s.type) {
        case ShapeType::Sphere:
            return r > 0 ? SweepSphere(s.sphere, o, r, d, maxD, h) : RaySphere(s.sphere, o, d, maxD, h);
        case ShapeType::Plane:
            return r > 0 ? SweepPlane(s.plane, o, r, d, maxD, h) : RayPlane(s.plane, o, d, maxD, h);
        default:
            return r > 0 ? SweepBox(s.box, o, r, d, maxD, h) : RayBox(s.box, o, d, maxD, h);
    }
}

// First distance along the ray at which the swept sphere touches the shape, by marching and bisection;
// also how closely the path came when it missed.
struct Brute {
    bool hit = false;
    float distance = 0;
    // Smallest gap seen at the sampled places, which tells a near miss from a clear one.
    float nearest = INFINITY;
};

// Shares only the gap functions with the code under test, not its distance formulas. It looks
// every 0.002, so a touch that begins and ends between two samples goes unseen.
Brute March(const Shape& s, Vector3 o, float r, Vector3 d, float maxD) {
    Brute b;
    const float step = 2e-3f;
    float prev = 0;
    for (float t = 0; t <= maxD; t += step) {
        float g = Gap(s, o + d * t, r);
        b.nearest = std::fmin(b.nearest, g);
        if (g <= 0) {
            // The gap was still open at prev and is closed at t, so the first touch lies between
            // them. Halving keeps hi on the touching side, which is why hi is the answer.
            float lo = prev, hi = t;
            for (int i = 0; i < 40; ++i) {
                float mid = 0.5f * (lo + hi);
                (Gap(s, o + d * mid, r) <= 0 ? hi : lo) = mid;
            }
            b.hit = true;
            b.distance = hi;
            return b;
        }
        prev = t;
    }
    return b;
}

TEST(Queries, RaysAndSweepsAgreeWithBruteForce) {
    // The fixed seed gives the same scenes on every run, so a case number in a failure can be
    // found again.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1, 1);
    int hits = 0, cases = 0;
    for (int i = 0; i < 3000; ++i) {
        Shape s;
        s.type = static_cast<ShapeType>(i % 3);
        s.sphere = {{u(rng), u(rng), u(rng)}, 0.3f + 0.5f * std::fabs(u(rng))};
        // The y part lies between 0.5 and 2.5, so the vector is never zero and can be normalized.
        s.plane = {Vector3{u(rng), u(rng) + 1.5f, u(rng)}.Normalized(), u(rng) - 1.5f};
        s.box.centre = {u(rng), u(rng), u(rng)};
        s.box.halfExtents = {0.1f + std::fabs(u(rng)), 0.1f + std::fabs(u(rng)), 0.05f + std::fabs(u(rng))};
        s.box.SetRotation(i % 2 ? Quaternion::Euler(u(rng) * 180, u(rng) * 180, u(rng) * 180) : Quaternion{});
        Vector3 o{u(rng) * 3, u(rng) * 3, u(rng) * 3};
        // Aiming near the origin, where the shapes are placed, makes hits frequent.
        Vector3 target{u(rng) * 0.8f, u(rng) * 0.8f, u(rng) * 0.8f};
        Vector3 d = (target - o).Normalized();
        // i / 3 changes once per round of the three shapes, so each gets both kinds: cases 0 to 2
        // are sweeps, 3 to 5 rays.
        float r = (i / 3) % 2 ? 0.0f : 0.05f + 0.4f * std::fabs(u(rng));
        const float maxD = 6;
        ShapeHit h;
        bool hit = Cast(s, o, r, d, maxD, h);
        // Such a start must be refused, and it is left out of the count because marching would
        // report a touch at once.
        if (Gap(s, o, r) < 0) {
            EXPECT_FALSE(hit) << "case " << i << ": overlapping at the start is not a hit";
            continue;
        }
        ++cases;
        Brute b = March(s, o, r, d, maxD);
        if (hit != b.hit) {
            // The two may differ only on a graze, where the sampled path came within 0.005 of
            // touching; the absolute value covers a shallow overlap as well as a narrow gap.
            EXPECT_LT(std::fabs(b.nearest), 5e-3f) << "case " << i << " disagrees beyond a graze";
            continue;
        }
        if (!hit) continue;
        ++hits;
        EXPECT_NEAR(h.distance, b.distance, 1e-3f) << "case " << i << " type " << int(s.type) << " r " << r;
        Vector3 centre = o + d * h.distance;
        EXPECT_NEAR(Gap(s, h.point, 0), 0, 1e-3f) << "case " << i << ": the point lies on the surface";
        EXPECT_NEAR(h.normal.Magnitude(), 1, 1e-4f);
        if (r > 0) {
            // Going from the touch point along the normal by one radius must lead back to the
            // sphere's centre, which checks point, normal and distance together.
            EXPECT_LT(Vector3::Distance(h.point + h.normal * r, centre), 2e-3f) << "case " << i;
        }
    }
    // Without this, a scene that mostly misses would pass with hardly any hit compared.
    EXPECT_GT(hits, cases / 4) << "the random scene must hit often enough to mean something";
}

struct QueryScene : ::testing::Test {
    Table t;
    Body* ball = nullptr;
    Collider* ballCollider = nullptr;
    Collider* zone = nullptr;
    int marker = 0;
    void SetUp() override {
        ball = t.AddBall(2, 0);
        ballCollider = ball->Colliders()[0];
        ballCollider->SetUserData(&marker);
        // A trigger on the same body, larger than the ball, so an unfiltered ray from outside
        // meets it before the ball.
        zone = t.world.AddSphere(ball, 0.5f, {.layer = 12, .tag = "ballZone", .trigger = true});
    }
};

TEST_F(QueryScene, RayFindsTheNearestColliderWithItsTagAndOwner) {
    // From above: the picking zone around the ball first, then the ball, then the cloth.
    auto hit = t.world.Raycast({2, 5, 0}, {0, -1, 0});
    // Stops the test here on a miss, since the lines below read the result.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, zone);
    EXPECT_EQ(hit->body, ball);
    // The ray starts at height 5 and the zone's top is 0.5 above the ball's centre.
    EXPECT_NEAR(hit->distance, 5 - kBallY - 0.5f, 1e-5f);

    // The last argument leaves triggers out, so the ray passes through the zone to the ball.
    hit = t.world.Raycast({2, 5, 0}, {0, -1, 0}, 100, kAllLayers, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, ballCollider);
    EXPECT_EQ(hit->collider->Tag(), "Ball");
    EXPECT_EQ(hit->collider->UserData(), &marker);
    EXPECT_NEAR(hit->point.y, kBallY + kBallRadius, 1e-5f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-5f);

    hit = t.world.Raycast({2, 5, 0}, {0, -1, 0}, 100, 1u << 9);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, t.cloth) << "layer mask leaves only the cloth";
    // From height 5 a ray of length 3 ends at height 2, well above the cloth.
    EXPECT_FALSE(t.world.Raycast({2, 5, 0}, {0, -1, 0}, 3, 1u << 9)) << "too short";
    EXPECT_FALSE(t.world.Raycast({2, 5, 0}, {0, 0, 0})) << "no direction, no hit";
}

TEST_F(QueryScene, SweepSkipsWhatItStartsInAndStopsAtBallsAndCushions) {
    const std::uint32_t mask = (1u << 8) | (1u << 10);  // balls and cushions, as the aim guide sweeps
    // Set 0.1 off the line, so the blow is not head-on and the normal is tilted.
    Body* target = t.AddBall(6, 0.1f);
    auto hit = t.world.SphereCast(ball->Position(), kBallRadius, {1, 0, 0}, 24, mask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, target) << "the cue ball's own sphere is skipped";
    // Where the moving ball's centre stands at the touch: two radii from the target's centre and
    // still on its straight path, z = 0.
    Vector3 ghost = hit->point + hit->normal * kBallRadius;
    EXPECT_NEAR(Vector3::Distance(ghost, target->Position()), 2 * kBallRadius, 1e-4f);
    EXPECT_NEAR(ghost.z, 0, 1e-5f);

    hit = t.world.SphereCast(ball->Position(), kBallRadius, {0, 0, 1}, 24, mask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->Tag(), "Cushion");
    EXPECT_GT(hit->point.y, kBallY) << "the nose stands above the ball's centre";
    Vector3 centre = hit->point + hit->normal * kBallRadius;
    EXPECT_NEAR(centre.x, 2, 1e-5f);
    // Touched above its middle, the ball comes less than a full radius short of z = 5 before it
    // stops.
    EXPECT_LT(centre.z, 5);
    EXPECT_GT(centre.z, 5 - kBallRadius);
}

TEST_F(QueryScene, DisabledCollidersAreNotFound) {
    // Both must be off: either one would stop the ray before the cloth.
    ballCollider->SetEnabled(false);
    zone->SetEnabled(false);
    auto hit = t.world.Raycast({2, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, t.cloth);
}

}  // namespace
