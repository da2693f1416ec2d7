/*
 * Records a shot on the shooting device and plays it back on the watching one. Once
 * StartSave(true) has set the seed time and emptied the queue, FixedUpdate does one of two things
 * per tick: the cue's owner fills, encodes and sends the working record through AddAction, the
 * other device takes one record off the queue in Replay. Incoming bytes pass through SendMoveData
 * and Receive into that queue. A completed record ends the recording on the side that sends or
 * replays it.
 */
#include "game/multiplayer/multi_action_data.h"

#include <spdlog/spdlog.h>

#include "engine/core/time.h"
#include "game/multiplayer/action_codec.h"

using namespace action_code;

void ShotHost::SetTimeScale(float scale, float fixedStep) {
    engine::Time::SetTimeScale(scale);
    engine::Time::SetFixedDeltaTime(fixedStep);
}

void MultiActionData::Setup() {
    m_fSeedTime = m_host.Now();
    data = stActionData{};
    m_iFixedCount = 0;
    m_bStartBallMove = false;
}

void MultiActionData::StartSave(bool bStart) {
    m_bStartSave = bStart;
    if (bStart) {
        // AddAction ends the recording whenever this flag is set, so one left from the last shot
        // would stop the new one at its first record.
        data.bCompleted = false;
        data.bTurnChange = false;
        data.iAction = kState;
        m_fSeedTime = m_host.Now();
    }
    m_bEndData = false;
    m_bStartBallMove = false;
    m_list.clear();
}

void MultiActionData::AddAction(int iAction, float fValue, bool bChange) {
    if (!m_host.Connected() || m_host.GameOver()) return;
    if (iAction == kShoot) data.CueForce = fValue;
    if (iAction == kSpark || iAction == kSkill) data.fSpark = fValue;
    if (iAction == kCompleted) {
        data.bCompleted = true;
        data.bTurnChange = bChange;
    }
    data.iAction = static_cast<int16_t>(iAction);
    CueState c = m_host.ReadCue();
    data.CuePos = c.pos;
    data.Cue_rotation = c.rotation;
    data.Cue_angle = c.angle;
    data.Cue_spin = c.spin;
    data.Cue_Sldier = c.slider;
    data.fTime = m_host.Now() - m_fSeedTime;
    for (int i = 0; i < 4; ++i) {
        BallState b = m_host.ReadBall(i);
        data.ballpos[i] = b.pos;
        data.ballrotation[i] = b.rotation;
        data.ball_velocity[i] = b.velocity;
        data.ball_tr_ro[i] = b.euler;
    }
    const std::vector<uint8_t> bytes = action_codec::Encode(data);
    m_host.SendMoveData(bytes);
    onRecord.Invoke(bytes);
    if (data.bCompleted) {
        SetTimeScale(1);
        m_bStartSave = false;
    }
    // FixedUpdate returns at once while the action is positive, so a shot's code left here would
    // stop the periodic records.
    data.iAction = kState;
}

void MultiActionData::AddActionHitBall(int iAction, int iBall, int iBall2, int iType,
                                       engine::Vector3 hitPoint, engine::Vector3 /*force*/) {
    if (iAction == kCushion) {
        data.HitBallPos = hitPoint;
        data.iHitBall[0] = iBall;
        data.iType = iType;
    } else if (iAction == kHitBall) {
        data.HitBallPos = hitPoint;
        data.iHitBall[0] = iBall;
        data.iHitBall[1] = iBall2;
    }
    AddAction(iAction, 0, false);
}

bool MultiActionData::SendMoveData(const std::vector<uint8_t>& bytes) {
    auto d = action_codec::Decode(bytes);
    if (!d.data) {
        // A dropped record reaches neither onRecord nor the queue.
        ++m_iDropped;
        spdlog::warn("shot stream: record dropped: {}", d.error);
        return false;
    }
    onRecord.Invoke(bytes);
    Receive(*d.data);
    return true;
}

void MultiActionData::Receive(const stActionData& record) {
    m_list.push_back(record);
    if (m_list.size() >= kFullFrom) SetTimeScale(1);
    if (record.bCompleted) {
        SetTimeScale(1);
        m_bEndData = true;
    }
}

void MultiActionData::SetTimeScale(float scale) {
    m_fTimeScale = scale;
    // The step shrinks with the scale: 0.6 gives 0.001 * 0.6 = 0.0006 s.
    m_host.SetTimeScale(scale, kBaseStep * scale);
}

void MultiActionData::FixedUpdate() {
    if (data.iAction > 0) return;  // a record is being composed
    if (++m_iFixedCount < kTickSteps) return;
    m_iFixedCount = 0;
    if (!m_bStartSave || !m_host.Connected()) return;
    if (m_host.OwnsCue()) {
        AddAction(kState, 0, false);
        return;
    }
    if (m_host.Now() - m_fSeedTime <= kStartDelay) return;
    Replay();
}

void MultiActionData::Replay() {
    if (m_list.empty()) {
        if (m_bEndData) SetTimeScale(1);
        return;
    }
    // Off the queue first: the reactions below may start the next turn, which empties it.
    const stActionData r = m_list.front();
    m_list.pop_front();
    // The table is set to the recorded moment first, so the reaction below starts from the
    // shooter's positions.
    m_host.WriteCue({r.CuePos, r.Cue_rotation, r.Cue_angle, r.Cue_spin, r.Cue_Sldier});
    for (int i = 0; i < 4; ++i)
        m_host.WriteBall(i, {r.ballpos[i], r.ballrotation[i], r.ball_tr_ro[i], r.ball_velocity[i]});
    switch (r.iAction) {
        case kShoot:
            m_host.OnShoot(r.CueForce);
            m_bStartBallMove = true;
            break;
        case kSpark:
            m_host.ShowSpark(r.fSpark);
            break;
        case kSkill:
            m_host.OnClickSkill(static_cast<int>(r.fSpark));
            break;
        case kHitBall:
            m_host.MultiHitBall(r.iHitBall[0], r.iHitBall[1], r.HitBallPos);
            break;
        case kCushion:
            m_host.MultiHitCushion(r.iHitBall[0], r.iType, r.HitBallPos);
            break;
        default:
            break;
    }
    if (r.bCompleted) {
        SetTimeScale(1);
        // Cleared before MultiTurnEnd, which may start the next turn: clearing it afterwards would
        // switch off the stream that turn had just started.
        m_bStartSave = false;
        if (!m_host.GameOver()) {
            m_host.SendChangeTurn(r.bTurnChange);
            m_host.MultiTurnEnd(r.bTurnChange);
        }
    } else if (m_bStartBallMove) {
        // The + 1 counts the record just taken. With 9 waiting before the tick, 8 + 1 = 9 slows
        // playback; with 10 the speed stays as it was. Slow playback lasts until Receive sees 16
        // waiting or the end record comes, so the speed does not flip at a single threshold.
        if (m_bEndData)
            SetTimeScale(1);
        else if (m_list.size() + 1 <= kSlowBelow)
            SetTimeScale(kSlowSpeed);
    }
}
