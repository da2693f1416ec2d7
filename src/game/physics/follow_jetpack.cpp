/*
 * Moves the jet through its stages. ShowJetpack arms it on a ball, SetFollowJetpack lights the
 * flame and starts Follow, and Follow tracks the ball each frame until the time is up, then sends
 * the jet off. Hide ends whichever stage is running and drops the target.
 */
#include "game/physics/follow_jetpack.h"

#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_controller.h"
#include "game/physics/skill_heading.h"

using engine::Vector3;

namespace {
// Marks the fly-off move so ShowJetpack and Hide can stop it by tag.
constexpr int kFlyTag = 7101;
}  // namespace

void FollowJetpack::Start() {
    // A jet armed before Start runs must stay visible.
    if (m_view && !m_target) m_view->SetActive(false);
}

bool FollowJetpack::Shown() const {
    return m_view && m_view->activeSelf();
}

void FollowJetpack::Face(BallCollision& ball, float atRest) {
    const float heading = SkillHeading(ball.Velocity(), atRest);
    transform().SetEulerAngles({0, heading - 90, -180});
    transform().SetPosition(ball.Position());
}

// At rest the jet points where the cue aims, so the armed ball already shows which way it will fly.
static float AimHeading() {
    CueController* cue = CueController::Instance;
    return cue ? SkillHeading(cue->AimDirection()) : 0;
}

void FollowJetpack::ShowJetpack(BallCollision* ball) {
    if (!ball) return;
    // Both the following and a fly-off from an earlier boost have to end first, or they would go
    // on moving the jet away from the newly armed ball.
    StopRoutine(m_follow);
    m_follow = 0;
    StopAction(kFlyTag, &gameObject());
    m_target = ball;
    if (m_view) m_view->SetActive(true);
    if (m_mesh) m_mesh->SetActive(true);
    Face(*ball, AimHeading());
    if (m_particleFire) m_particleFire->Stop(true);
    if (m_particleReadyFire) m_particleReadyFire->Play();
}

void FollowJetpack::SetFollowJetpack(BallCollision* ball, float fDuration) {
    if (!ball) return;
    m_target = ball;
    if (m_particleReadyFire) m_particleReadyFire->Stop();
    if (m_view) m_view->SetActive(true);
    if (m_mesh) m_mesh->SetActive(true);
    if (m_particleFire) m_particleFire->Play();
    StopRoutine(m_follow);
    m_follow = StartRoutine(Follow(fDuration));
}

engine::Routine FollowJetpack::Follow(float fDuration) {
    const double start = engine::Time::timeAsDouble();
    while (engine::Time::timeAsDouble() - start <= fDuration) {
        // Face stores the heading less 90 degrees, so adding 90 gives back the current heading and
        // a resting ball does not turn the jet.
        if (m_target) Face(*m_target, transform().eulerAngles().y + 90);
        co_await engine::NextFrame();
    }
    if (m_particleFire) m_particleFire->Stop();
    Vector3 dir = m_target ? m_target->Velocity() : Vector3{};
    dir.y = 0;
    // A ball that has stopped gives no direction, so the move below ends where it began.
    dir = dir.SqrMagnitude() > 1e-8f ? dir.Normalized() : Vector3{};
    const Vector3 to = transform().position() + dir * 50;
    // Cleared before the move, so Firing is already false while the jet flies off.
    m_follow = 0;
    MoveTo(&gameObject(), to.x, to.y, to.z, 3, 0, kFlyTag);
}

void FollowJetpack::Hide() {
    StopRoutine(m_follow);
    m_follow = 0;
    StopAction(kFlyTag, &gameObject());
    if (m_particleFire) m_particleFire->Stop(true);
    if (m_particleReadyFire) m_particleReadyFire->Stop(true);
    if (m_view) m_view->SetActive(false);
    m_target = nullptr;
}
