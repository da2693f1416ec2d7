/*
 * Tests the particle system with fixed time steps, so that the expected counts and positions can
 * be worked out by hand. Three tests call Play, Stop and Simulate directly on a system that does
 * not start by itself; the last one runs application frames to check the restart on activation.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/test_support.h"

using namespace engine;

namespace {

class ParticleTest : public EngineTest {
protected:
    // The fixed seed makes the random directions the same in every run, and with playOnAwake off a
    // test decides itself when emission starts.
    ParticleSystem* Make() {
        auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->Seed(7);
        return ps;
    }
};

TEST_F(ParticleTest, BurstsEmitAtOnceUpToTheCapAndDieOfAge) {
    ParticleSystem* ps = Make();
    ps->loop = false;
    ps->emissionRate = 0;
    ps->burstCount = 30;
    ps->maxParticles = 20;
    ps->startLifetime = 0.5f;
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 20);
    ps->Simulate(0.4f);
    EXPECT_EQ(ps->particleCount(), 20);
    // Age is now 0.4 + 0.2 = 0.6, past the lifetime of 0.5.
    ps->Simulate(0.2f);
    EXPECT_EQ(ps->particleCount(), 0);
    // The system is empty but its clock stands at 0.6, short of the default duration of 1; this
    // step takes it to 1.6, which ends playback.
    ps->Simulate(1.0f);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, RateEmitsOverTimeAndStopLetsParticlesFade) {
    ParticleSystem* ps = Make();
    ps->emissionRate = 50;
    ps->startLifetime = 10;
    ps->Play();
    for (int i = 0; i < 60; ++i) ps->Simulate(1.0f / 60.0f);
    // 50 per second over 60 steps of 1/60 s makes 50; the tolerance of one absorbs rounding in the
    // carried fraction.
    EXPECT_NEAR(ps->particleCount(), 50, 1);
    ps->Stop();
    ps->Simulate(0.5f);
    EXPECT_NEAR(ps->particleCount(), 50, 1);  // no new ones, the old ones live on
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, ConeAndGravityShapeTheMotion) {
    ParticleSystem* ps = Make();
    ps->coneAngle = 10;
    ps->startSpeed = 1;
    ps->gravity = 2;
    ps->emissionRate = 0;
    ps->burstCount = 50;
    ps->loop = false;
    ps->startLifetime = 5;
    ps->Play();
    // A hundred steps of 0.01 s make one second. Gravity is applied before each move, so the fall
    // is 2 * 0.0001 * 5050 = 1.01 rather than the exact 1, which the 0.02 tolerance below allows
    // for.
    for (int i = 0; i < 100; ++i) ps->Simulate(0.01f);
    ASSERT_EQ(ps->particleCount(), 50);
    for (const auto& p : ps->particles()) {
        float across = std::hypot(p.position.x, p.position.z);
        EXPECT_LE(across, std::tan(10 * Mathf::Deg2Rad) + 1e-3f);
        // Up at about 1 unit/s against 2 units/s^2 for a second: back near the start height.
        EXPECT_NEAR(p.position.y, std::sqrt(1 - across * across) - 1.0f, 0.02f);
    }
}

// Effect objects are shown again for every contact; each showing must burst anew.
TEST_F(ParticleTest, PlayOnAwakeRestartsOnEveryActivation) {
    auto* ps = GameObject::Create("spark")->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->emissionRate = 0;
    ps->burstCount = 12;
    ps->startLifetime = 0.2f;
    app.Frame(1.0f / 60);  // fields set after AddComponent still count
    EXPECT_EQ(ps->particleCount(), 12);
    app.RunSeconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->gameObject().SetActive(false);
    ps->gameObject().SetActive(true);
    // Activation only marks the restart as pending, so a frame has to run before the new burst
    // exists.
    app.Frame(1.0f / 60);
    EXPECT_EQ(ps->particleCount(), 12);
}

}  // namespace
