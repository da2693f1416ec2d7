// The breaker's shard set: up to ten rigid shards shown in place of a broken ball. They burst out from
// where the ball broke, shake the camera, fall and slide to rest on the cloth, and at the end of the
// stroke fly back together before the ball is put back.
#pragma once

#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/singleton.h"

namespace engine::physics {
class Rigidbody;
}

class BallCrash : public engine::Single<BallCrash> {
public:
    static constexpr int kShards = 10;
    static constexpr int kLayer = 12;  // shards meet the cloth and the cushions, never the balls

    std::vector<engine::physics::Rigidbody*> m_rigid;
    float explosionForce = 25;
    bool bBomb = false;           // shards are flying
    bool m_bRun = false;          // a ball was broken in this stroke
    bool m_bSkillEnable = false;  // the breaker is armed
    int m_iType = -1;             // the broken ball
    std::array<engine::Vector3, kShards> m_transPos{};
    std::array<engine::Quaternion, kShards> m_rot{};

    bool IsAvailable() const { return m_bSkillEnable && !bBomb && !m_bRun; }
    bool Explode(engine::Vector3 pos, int iType);
    void EnableSkill(bool b) { m_bSkillEnable = b; }
    void SetReady();
    void InitCrashBall();
    void MoveToOriginalPositions(float fDuration);
    bool Returning() const { return m_return != 0; }

    void Start() override;
    void Update() override;

private:
    engine::Routine ShardRoutine();
    engine::Routine ReturnRoutine(float fDuration);
    engine::RoutineId m_routine = 0, m_return = 0;
};
