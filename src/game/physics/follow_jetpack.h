// The booster's jet on the cue ball: a flicker of ready flames while it is armed, then a roaring flame
// behind the ball for as long as it boosts; afterwards the jet flies off along the ball's path.
#pragma once

#include "engine/core/singleton.h"
#include "game/uimotion/my_action.h"

namespace engine {
class ParticleSystem;
}
class BallCollision;

class FollowJetpack : public engine::Single<FollowJetpack, MyAction> {
public:
    engine::GameObject* m_view = nullptr;  // everything drawn; hidden until armed
    engine::GameObject* m_mesh = nullptr;  // the jet's body
    engine::ParticleSystem* m_particleReadyFire = nullptr;
    engine::ParticleSystem* m_particleFire = nullptr;
    BallCollision* m_target = nullptr;

    void ShowJetpack(BallCollision* ball);
    void SetFollowJetpack(BallCollision* ball, float fDuration);
    void Hide();
    bool Shown() const;
    bool Firing() const { return m_follow != 0; }

    void Start() override;

private:
    void Face(BallCollision& ball, float atRest);
    engine::Routine Follow(float fDuration);
    engine::RoutineId m_follow = 0;
};
