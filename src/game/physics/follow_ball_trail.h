// The spark trail: sparks spraying up and back from the cue ball for a while after a strong stroke or
// all through a boosted one.
#pragma once

#include "engine/core/singleton.h"

namespace engine {
class ParticleSystem;
}
class BallCollision;

class FollowBallTrail : public engine::Single<FollowBallTrail> {
public:
    engine::GameObject* m_view = nullptr;  // hidden until a trail runs
    engine::ParticleSystem* m_particle = nullptr;

    void SetFollowSpark(BallCollision* ball, float fDuration);
    bool Running() const { return m_follow != 0; }

    void Start() override;

private:
    engine::Routine Follow(BallCollision* ball, float fDuration);
    engine::RoutineId m_follow = 0;
    float m_rate = 0;  // the particles' own emission rate
};
