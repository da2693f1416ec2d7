/*
 * Simulates particles on the CPU and rebuilds a mesh of quads from the living ones whenever they
 * are collected for drawing. Update carries out a pending restart and then calls Simulate, which
 * ages, moves, removes and emits particles; Collect only reads the result. Particles live in world
 * space, so those already emitted do not follow the object when it moves.
 */
#include "engine/render/particle_system.h"

#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace engine {

namespace {
// Gives each system its own random sequence, repeatable from run to run as long as systems are
// constructed in the same order. Unsigned overflow simply wraps.
uint64_t NextSeed() {
    static uint64_t n = 0x9a11;
    return n += 0x9e3779b97f4a7c15ull;
}
}  // namespace

ParticleSystem::ParticleSystem() : m_random(NextSeed()) {}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    m_playPending = playOnAwake;
}

void ParticleSystem::Update() {
    if (m_playPending) {
        m_playPending = false;
        // Stopping first clears m_playing, which is what makes Play reset the clock and the
        // emission debt.
        Stop(true);
        Play();
    }
    Simulate(Time::deltaTime());
}

void ParticleSystem::Play() {
    // Playing again while already playing keeps the clock running and only adds another burst.
    if (!m_playing) {
        m_time = 0;
        m_emitDebt = 0;
    }
    m_playing = true;
    if (burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    m_playing = false;
    if (clear) Clear();
}

Vector3 ParticleSystem::RandomDirection() {
    // Uniform over the spherical cap of the cone, around the object's up axis.
    float cosMax = std::cos(Mathf::Clamp(coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
    // Picking the height along the axis evenly between cosMax and 1 spreads directions evenly over
    // the cap; a cone angle of 180 gives -1 to 1, the whole sphere.
    float z = 1.0f - m_random.Value() * (1.0f - cosMax);
    float phi = m_random.Value() * 2.0f * Mathf::PI;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    Vector3 local{r * std::cos(phi), z, r * std::sin(phi)};
    return transform().TransformDirection(local);
}

void ParticleSystem::Emit(int count) {
    Vector3 origin = transform().position();
    // Particles beyond the cap are dropped, not saved for later.
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < maxParticles; ++i)
        m_particles.push_back({origin, RandomDirection() * startSpeed, 0.0f, startLifetime});
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (auto& p : m_particles) {
        p.age += dt;
        // Velocity changes before position, so each step already moves at the new speed.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!m_playing) return;
    if (isEmitting()) {
        // The debt carries fractions between steps: at 10 per second a 1/60 s step adds about
        // 0.17, so a particle appears roughly every sixth step. Emission follows the ageing loop,
        // so new particles start at age zero.
        m_emitDebt += emissionRate * dt;
        int n = static_cast<int>(m_emitDebt);
        m_emitDebt -= static_cast<float>(n);
        Emit(n);
    }
    m_time += dt;
    if (loop && m_time >= duration && duration > 0) {
        // Keeps the overshoot, so 1.25 with a duration of 1 becomes 0.25. A step spanning several
        // cycles still gives one burst.
        m_time = std::fmod(m_time, duration);
        if (burstCount > 0) Emit(burstCount);
    }
    // A one-shot system counts as playing until its last particle has died, not just until
    // emission ends.
    if (!loop && m_time >= duration && m_particles.empty()) m_playing = false;
}

void ParticleSystem::Collect(RenderContext& context, std::vector<DrawItem>& out) {
    if (m_particles.empty()) return;
    const Transform& cam = context.camera().transform();
    Vector3 right = cam.right(), up = cam.up(), normal = -cam.forward();
    MeshData m;
    for (const Particle& p : m_particles) {
        float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
        float half = startSize * Mathf::Lerp(1.0f, endSizeFactor, t) * 0.5f;
        Color c = Color::Lerp(startColor, endColor, t);
        Vector3 r = right * half, u = up * half;
        m.AddQuad({p.position - r - u, normal, {0, 0}, c}, {p.position + r - u, normal, {1, 0}, c},
                  {p.position + r + u, normal, {1, 1}, c}, {p.position - r + u, normal, {0, 1}, c});
    }
    CollectFrameMesh(context, m, out);
}

}  // namespace engine
