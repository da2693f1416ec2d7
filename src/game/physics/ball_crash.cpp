/*
 * Shows a broken ball as a set of rigid shards that are parked far away until needed. Start
 * records each shard's local rest pose. Explode sets the shards in that pose at the given point
 * and throws each along its own forward axis; ShardRoutine then times the shake and the freeze,
 * while Update drives the fall. MoveToOriginalPositions gathers the shards, and SetReady stops
 * both routines and parks everything. m_rigid, m_transPos and m_rot share one index, so the list's
 * order must not change after Start.
 */
#include "game/physics/ball_crash.h"

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/match/game_manager.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cam_shake.h"

using engine::Color;
using engine::Vector3;

namespace {

const Vector3 kAway{-5000, -5000, 5000};

// The broken ball's colour: yellow, red (or blue on the blue-ball tables), else white.
Color ShardColour(int iType) {
    GameManager* gm = GameManager::Instance;
    if (iType == 1) return Color::Bytes(253, 171, 72, 255);
    if (iType == 2 || iType == 3) {
        auto* ball = gm ? dynamic_cast<BallCollision*>(gm->Ball(iType)) : nullptr;
        return ball && ball->m_iColorBall == 1 ? Color::Bytes(0, 0, 255, 255)
                                               : Color::Bytes(231, 40, 40, 255);
    }
    return Color::Bytes(255, 255, 255, 255);
}

}  // namespace

void BallCrash::Start() {
    m_rigid.clear();
    std::vector<engine::Transform*> todo{&transform()};
    // Walks the tree below this object with a stack, so nested shards are found too. Bodies past
    // kShards are left out, because ReturnRoutine's arrays hold just that many.
    while (!todo.empty()) {
        engine::Transform* t = todo.back();
        todo.pop_back();
        for (engine::Transform* c : t->children()) {
            if (auto* rb = c->gameObject().GetComponent<engine::physics::Rigidbody>())
                if (m_rigid.size() < kShards) m_rigid.push_back(rb);
            todo.push_back(c);
        }
    }
    for (size_t i = 0; i < m_rigid.size(); ++i) {
        m_transPos[i] = m_rigid[i]->transform().localPosition();
        m_rot[i] = m_rigid[i]->transform().localRotation();
        m_rigid[i]->body().SetVelocity({});
        m_rigid[i]->body().SetAngularVelocity({});
    }
    m_bRun = bBomb = false;
    // Comes after the recording because InitCrashBall writes the recorded poses back to the
    // shards.
    InitCrashBall();
}

bool BallCrash::Explode(Vector3 pos, int iType) {
    if (!IsAvailable()) return false;
    m_iType = iType;
    transform().SetPosition(pos);
    const Color c = ShardColour(iType);
    for (size_t i = 0; i < m_rigid.size(); ++i) {
        engine::physics::Rigidbody* rb = m_rigid[i];
        rb->transform().SetLocalPosition(m_transPos[i]);
        rb->transform().SetLocalRotation(m_rot[i]);
        engine::physics::Body& b = rb->body();
        // The body takes the world pose, which is right only once the root and the local pose have
        // been set.
        b.SetPosition(rb->transform().position());
        b.SetRotation(rb->transform().rotation());
        b.SetKinematic(false);
        b.SetUseGravity(false);
        b.WakeUp();
        b.AddForce(rb->transform().forward() * explosionForce, engine::physics::ForceMode::Impulse);
        for (engine::Transform* child : rb->transform().children())
            if (auto* mr = child->gameObject().GetComponent<engine::MeshRenderer>()) {
                if (auto m0 = mr->GetMaterial(0)) m0->color = c;
                if (auto m2 = mr->GetMaterial(2)) m2->color = Color(0, 0, 0, 0);
            }
    }
    StopRoutine(m_routine);
    m_routine = StartRoutine(ShardRoutine());
    if (GameManager* gm = GameManager::Instance) gm->ShowEff(4, pos);
    return true;
}

engine::Routine BallCrash::ShardRoutine() {
    co_await engine::EndOfFrame();
    // Update leaves the shards alone until this point. The shake follows 0.05 seconds later and
    // the freeze about 2.05 seconds later.
    bBomb = m_bRun = true;
    co_await engine::WaitSeconds(0.05f);
    if (CamShake::Instance) CamShake::Instance->StartShake(1, 0.4f);
    co_await engine::WaitSeconds(2);
    bBomb = false;
    m_bSkillEnable = false;
    // Kinematic shards stay where they lie until they are gathered or parked.
    for (engine::physics::Rigidbody* rb : m_rigid) rb->body().SetKinematic(true);
    m_routine = 0;
}

void BallCrash::Update() {
    if (!bBomb) return;
    for (engine::physics::Rigidbody* rb : m_rigid) {
        engine::physics::Body& b = rb->body();
        if (b.IsKinematic()) continue;
        Vector3 v = b.Velocity();
        // A shard this slow is put to sleep and skips the pull below, which would set it moving
        // again.
        if (v.Magnitude() < 0.05f) {
            b.SetVelocity({});
            b.SetAngularVelocity({});
            b.Sleep();
            continue;
        }
        // Per frame, as the shards were tuned: they drop onto the cloth quickly.
        v.y -= 1.2f;
        // At 60 frames a second the pull of 1.2 a frame adds up to 72 units/s^2.
        b.SetVelocity(v);
    }
}

void BallCrash::MoveToOriginalPositions(float fDuration) {
    StopRoutine(m_return);
    m_return = StartRoutine(ReturnRoutine(fDuration));
}

engine::Routine BallCrash::ReturnRoutine(float fDuration) {
    std::array<Vector3, kShards> from{};
    std::array<engine::Quaternion, kShards> rot{};
    for (size_t i = 0; i < m_rigid.size(); ++i) {
        // Forces do not move a kinematic body and Update skips it, so this routine has the shards
        // to itself.
        m_rigid[i]->body().SetKinematic(true);
        from[i] = m_rigid[i]->transform().localPosition();
        rot[i] = m_rigid[i]->transform().localRotation();
    }
    const double start = engine::Time::timeAsDouble();
    for (;;) {
        // A duration of 0 or less gives 1 at once, which avoids dividing by zero and jumps to the
        // rest pose. With a duration of 0.5, t is 0.5 after 0.25 seconds.
        const float t =
            fDuration > 0
                ? std::min(1.0f, static_cast<float>(engine::Time::timeAsDouble() - start) / fDuration)
                : 1.0f;
        if (t >= 1) break;
        for (size_t i = 0; i < m_rigid.size(); ++i) {
            m_rigid[i]->transform().SetLocalPosition(Vector3::Lerp(from[i], m_transPos[i], t));
            m_rigid[i]->transform().SetLocalRotation(engine::Quaternion::Slerp(rot[i], m_rot[i], t));
        }
        co_await engine::NextFrame();
    }
    // The loop leaves at t = 1 without placing the shards, so the exact rest pose is written here.
    for (size_t i = 0; i < m_rigid.size(); ++i) {
        m_rigid[i]->transform().SetLocalPosition(m_transPos[i]);
        m_rigid[i]->transform().SetLocalRotation(m_rot[i]);
    }
    m_return = 0;
}

void BallCrash::InitCrashBall() {
    bBomb = false;
    transform().SetPosition(kAway);
    for (size_t i = 0; i < m_rigid.size(); ++i) {
        engine::physics::Rigidbody* rb = m_rigid[i];
        rb->transform().SetLocalPosition(m_transPos[i]);
        rb->transform().SetLocalRotation(m_rot[i]);
        engine::physics::Body& b = rb->body();
        b.SetKinematic(true);
        b.SetVelocity({});
        b.SetAngularVelocity({});
        b.SetPosition(rb->transform().position());
        b.SetRotation(rb->transform().rotation());
    }
}

void BallCrash::SetReady() {
    // Both routines stop before the parking, or ShardRoutine could still set bBomb and shake the
    // camera, and ReturnRoutine could go on moving the shards.
    StopRoutine(m_routine);
    m_routine = 0;
    StopRoutine(m_return);
    m_return = 0;
    InitCrashBall();
    m_bRun = false;
}
