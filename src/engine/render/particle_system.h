// A simple particle system for the table effects (contact sparks, score bursts): particles are emitted
// at a rate and in bursts from the object's position into a cone, age, fall with gravity, and fade from
// the start colour to the end colour. Drawn as camera-facing quads.
#pragma once

#include <vector>

#include "engine/core/random.h"
#include "engine/render/renderer.h"

namespace engine {

class ParticleSystem : public Renderer {
public:
    struct Particle {
        Vector3 position, velocity;
        float age, lifetime;
    };

    ParticleSystem();

    float duration = 1.0f;  // seconds of emission per cycle
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 2.0f;
    float startSize = 0.3f;
    float endSizeFactor = 1.0f;  // size at the end of life, as a fraction of the start size
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float gravity = 0.0f;        // world units per second squared, pulling along -y
    float emissionRate = 10.0f;  // particles per second while emitting
    int burstCount = 0;          // emitted at once when played
    float coneAngle = 180.0f;    // half angle around the object's up axis; 180 = all directions
    int maxParticles = 500;

    void Play();
    // Stops emitting; living particles fade out unless `clear`.
    void Stop(bool clear = false);
    void Clear() { m_particles.clear(); }
    void Emit(int count);
    // Advances the system by dt seconds (Update does this with the frame time).
    void Simulate(float dt);
    bool isPlaying() const { return m_playing; }
    bool isEmitting() const { return m_playing && (loop || m_time < duration); }
    bool IsAlive() const { return isEmitting() || !m_particles.empty(); }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    void Seed(uint64_t seed) { m_random.Seed(seed); }
    const std::vector<Particle>& particles() const { return m_particles; }

    // With playOnAwake, every activation (an effect object shown again) restarts the system afresh at
    // its next frame, after the code that made it has set its fields.
    void OnEnable() override;
    void Update() override;
    void Collect(RenderContext& context, std::vector<DrawItem>& out) override;

protected:
    std::shared_ptr<Material> DefaultMaterial() const override {
        return Material::Unlit(Color::white(), "image/fx/particle", BlendMode::Additive);
    }

private:
    Vector3 RandomDirection();

    std::vector<Particle> m_particles;
    Random m_random;
    bool m_playing = false;
    bool m_playPending = false;
    float m_time = 0;
    float m_emitDebt = 0;
};

}  // namespace engine
