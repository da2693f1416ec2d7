/*
 * Keeps the spark emitter on a moving ball. SetFollowSpark replaces any running Follow, which
 * places the emitter each frame until time runs out or the ball is gone.
 */
#include "game/physics/follow_ball_trail.h"

#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "game/physics/ball_collision.h"
#include "game/physics/skill_heading.h"

void FollowBallTrail::Start() {
    // Saved because Follow sets the emitter's rate to 0 for a slow ball and must restore it.
    if (m_particle) m_rate = m_particle->emissionRate;
    if (m_view && !m_follow) m_view->SetActive(false);
}

void FollowBallTrail::SetFollowSpark(BallCollision* ball, float fDuration) {
    if (!ball) return;
    if (m_view) m_view->SetActive(true);
    if (m_particle) m_particle->Play();
    StopRoutine(m_follow);
    m_follow = StartRoutine(Follow(ball, fDuration));
}

engine::Routine FollowBallTrail::Follow(BallCollision* ball, float fDuration) {
    // Checked before each step, so the raw pointer is not used once the ball is destroyed.
    engine::Ref<engine::Component> alive(ball);
    const double start = engine::Time::timeAsDouble();
    float heading = 0;
    while (alive && engine::Time::timeAsDouble() - start <= fDuration) {
        // The last heading is passed along as the one to use at rest.
        heading = SkillHeading(ball->Velocity(), heading);
        transform().SetEulerAngles({-70, heading + 180, 0});
        transform().SetPosition(ball->Position());
        // A ball at rest throws no sparks.
        if (m_particle) m_particle->emissionRate = ball->Speed() > 0.3f ? m_rate : 0;
        co_await engine::NextFrame();
    }
    if (m_particle) m_particle->Stop();
    m_follow = 0;
}
