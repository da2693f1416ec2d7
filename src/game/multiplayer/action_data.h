// One record of the shot stream: the cue and all four balls as the shooter sees them, plus the action
// that made the record. Members persist between sends on the shooter (see MultiActionData).
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math.h"

struct stActionData {
    engine::Vector3 CuePos;
    engine::Quaternion Cue_rotation;
    engine::Quaternion Cue_angle;
    engine::Vector3 Cue_spin;
    engine::Vector3 Cue_Sldier;
    std::array<engine::Vector3, 4> ballpos{};
    std::array<engine::Quaternion, 4> ballrotation{};
    std::array<engine::Vector3, 4> ball_tr_ro{};
    std::array<engine::Vector3, 4> ball_velocity{};
    engine::Vector3 HitBallPos;
    std::array<int32_t, 2> iHitBall{};
    int32_t iType = 0;
    int16_t iAction = -1;
    float fTime = 0;
    int32_t iNum = 0;
    bool bCompleted = false;
    float fSpark = 0;
    float CueForce = 0;
    bool bTurnChange = false;
};

// Action codes of the stream.
namespace action_code {
constexpr int16_t kState = -1;
constexpr int16_t kShoot = 1;
constexpr int16_t kSpark = 2;
constexpr int16_t kSkill = 10;
constexpr int16_t kHitBall = 20;
constexpr int16_t kCushion = 30;
constexpr int16_t kCompleted = 100;
}  // namespace action_code
