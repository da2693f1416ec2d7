// A ball on the table: its body's settings and surface, the per-frame slow-down and stop test, the
// stroke's surface shaping and impulse, the contact events for the referee, and its cosmetic
// companions (trail, glow, shadow, placement arrows).
#pragma once

#include <functional>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/collision.h"
#include "engine/physics/material.h"
#include "engine/physics/rigidbody.h"
#include "game/core/table_geometry.h"
#include "game/match/ball_body.h"
#include "game/uimotion/my_action.h"

namespace engine {
class TrailRenderer;
class MeshRenderer;
class Material;
}  // namespace engine

class ShadowFollow;

class BallCollision : public MyAction, public BallBody, public engine::physics::CollisionHandler {
public:
    using Vector3 = engine::Vector3;

    static constexpr float kRestFriction = 0.05f;
    static constexpr float kBounciness = 0.95f;
    static constexpr float kSlowSpeed = 1.0f;                // below it the extra slow-down works
    static constexpr float kSlowDown = 0.5f;                 // units/s^2
    static constexpr float kStopSpeed = 0.1f;                // below it the ball is stopped
    static constexpr float kShakeSpeed = 18.0f;              // own speed at a contact that shakes the camera
    static constexpr float kCrashY = TableGeometry::kBallY;  // height of the crash return spots

    // Scene values.
    int type = 0;
    float Mass = 1;
    float Drag = 0;
    float AngularDrag = 0.05f;
    engine::GameObject* m_Glow = nullptr;
    engine::TrailRenderer* m_trail = nullptr;
    engine::GameObject* m_SkillEff = nullptr;
    engine::GameObject* m_canvasArrow = nullptr;
    engine::Ref<ShadowFollow> m_shadow;  // its own object, which may go first when the scene closes
    engine::MeshRenderer* m_MeshRender = nullptr;

    // State.
    bool bHit = false;
    bool bSleep = true;
    bool m_bCueBall = false;
    Vector3 m_posCrash;
    bool m_bCrash = false;
    engine::Color m_preColor = engine::Color::white();
    engine::physics::PhysicsMaterial m_physicMaterial;
    float m_fDynamicFriction = 0;
    float m_fDynamicBounciness = 0;
    float m_originDynamicFriction = 0.19f;
    float m_originBounciness = 0.95f;
    float m_InitDynamicFriction = 0.05f;
    int m_iSkillType = -1;
    float m_fSkillPower = 0;
    int m_iLastPush = 50;  // the push of the latest stroke, for the replay
    bool m_bOnFreezeTime = false;
    float m_fBallScale = 8;
    int m_iColorBall = 0;

    engine::physics::Body* body() const { return m_rigidbody ? &m_rigidbody->body() : nullptr; }
    engine::physics::SphereCollider* sphere() const { return m_sphere; }
    float Speed() const;
    Vector3 Velocity() const;

    // Operations.
    void SetBallScale() override;
    void SetScaleNormal() override;
    bool Growing() const override;
    void InitBall() override;
    void StopBall() override;
    void PushShot();
    void PushShot(int p);
    void Shot(Vector3 force, Vector3 point, float fPower);
    void MultiHitBall(Vector3 point, BallCollision* other);
    void MultiCushion(int iCushionType, Vector3 point);
    void SetColor(int iColor);
    int Getcolor() const { return m_iColorBall; }

    // Skills (ball_skill.cpp).
    void Skill(int iSkillType);  // armed on the cue ball
    void EndSkill();
    void SkillBigBall(float fScale);
    void CrashBall();  // the breaker, on the ball the cue ball has just touched
    void ReLoad();     // the broken ball back where it broke
    void StartBoosterLimit();

    // Events of the match controller.
    void OnShoot();
    void OnChangeCueBall(int index);
    void OnMove(bool bMove);

    // BallBody
    engine::GameObject& Object() override { return gameObject(); }
    int Type() const override { return type; }
    bool IsSleep() const override { return bSleep; }
    bool IsHit() const override { return bHit; }
    Vector3 Position() const override;
    void SetPosition(Vector3 world) override;
    void SetKinematic(bool kinematic) override;
    void SetTrail(bool on) override;
    void ShowShadow(bool show) override;
    void SetVisible(bool visible) override;
    void Halt() override;
    void ReplayHitBall(Vector3 point, BallBody* other) override;
    void ReplayCushion(int kind, Vector3 point) override;
    bool IsCueBall() const override { return m_bCueBall; }
    engine::physics::Body* Rigid() override { return body(); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

    void ApplyBody();
    void ApplyMaterial();
    void OnCollisionEnter(const engine::physics::Collision& c) override;

private:
    void CushionContact(int kind, Vector3 point);
    void BallContact(BallCollision& other, Vector3 point, bool record);
    void ReturnFromCrash();
    engine::Routine BounceRecovery();
    engine::Routine TrailFade();
    engine::Routine HideAuraLater();
    engine::Routine GrowRoutine(float fScale);
    engine::Routine BoosterLimit();

    engine::physics::Rigidbody* m_rigidbody = nullptr;
    engine::physics::SphereCollider* m_sphere = nullptr;
    engine::RoutineId m_bounceRoutine = 0;
    engine::RoutineId m_trailRoutine = 0;
    engine::RoutineId m_auraRoutine = 0, m_growRoutine = 0, m_boosterRoutine = 0;
    engine::Subscription m_subShoot = 0, m_subMove = 0, m_subCue = 0;
    engine::Ref<engine::Component> m_manager;
};
