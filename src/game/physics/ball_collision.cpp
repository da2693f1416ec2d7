/*
 * Carries one ball through a shot: PushShot shapes the surface, Shot applies the impulse, Update
 * slows and stops the body, and InitBall restores the settings for the next stroke. bSleep is the
 * resting flag, which Update refreshes each frame unless the ball is being placed by hand or is
 * frozen. Contacts come from the physics engine through OnCollisionEnter, or through the Replay
 * and Multi methods, and both routes end in BallContact or CushionContact. Call PushShot before
 * Shot, since Shot records the push that PushShot stored.
 */
#include "game/physics/ball_collision.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/core/global.h"
#include "game/core/snd_ui.h"
#include "game/match/game_manager.h"
#include "game/physics/cam_shake.h"
#include "game/physics/shadow_follow.h"

using engine::Vector3;
using engine::physics::CombineMode;

namespace {

// A near-zero vector gives a zero direction, which avoids dividing by zero and leaves a resting
// ball unpushed.
Vector3 Direction(Vector3 v) {
    const float m = v.Magnitude();
    return m > 0.00001f ? v / m : Vector3{};
}

GameManager* Manager() {
    return GameManager::Instance;
}

// The ball's turning about a horizontal axis moves its surface over the cloth at least at the stop speed:
// it will set the ball going again. Spin about the vertical axis moves nothing.
bool StillTurning(const engine::physics::Body& b, float radius) {
    const Vector3 w = b.AngularVelocity();
    // Both sides are squared to spare a root. With a radius of 0.25, a turn of 0.5 rad/s moves the
    // surface at 0.125, above 0.1, so the ball counts as turning.
    return (w.x * w.x + w.z * w.z) * radius * radius >= BallCollision::kStopSpeed * BallCollision::kStopSpeed;
}

// While this holds, Update and OnCollisionEnter leave the ball alone, so moving it by hand reports
// no contacts.
bool PlacingByHand() {
    GameManager* gm = Manager();
    return gm && gm->m_bUserMoveBall;
}

// In an online match only the device whose turn it is turns its own contacts into events.
bool WatchingOnline() {
    GameManager* gm = Manager();
    return gm && gm->CheckMulti() && gm->m_iTurnIndex != global::iMyIndex;
}

bool RecordingOnline() {
    GameManager* gm = Manager();
    return gm && gm->CheckMulti();
}

}  // namespace

Vector3 BallCollision::Velocity() const {
    return m_rigidbody ? m_rigidbody->body().Velocity() : Vector3{};
}
float BallCollision::Speed() const {
    return Velocity().Magnitude();
}

// ---------------------------------------------------------------------------------------------------------
// Creation

void BallCollision::Awake() {
    m_rigidbody = GetComponent<engine::physics::Rigidbody>();
    m_sphere = GetComponent<engine::physics::SphereCollider>();
    if (m_rigidbody) {
        m_rigidbody->body().SetMaxAngularVelocity(300);
        m_rigidbody->body().SetMaxDepenetrationVelocity(20);
    }
    // The ball's own copy of the collider's material. Later changes to it reach the collider
    // through ApplyMaterial.
    if (m_sphere) m_physicMaterial = m_sphere->material();
    ApplyBody();
    m_InitDynamicFriction = kRestFriction;
    m_originDynamicFriction = 0.19f;
    m_originBounciness = kBounciness;
    bHit = false;
    bSleep = true;
    m_bCrash = false;
}

void BallCollision::Start() {
    if (GameManager* gm = Manager()) {
        // Kept so that OnDestroy unsubscribes from the same manager, whatever Instance points to
        // by then.
        m_manager = gm;
        m_subShoot = gm->evOnShoot.Subscribe([this] { OnShoot(); });
        m_subMove = gm->evOnMove.Subscribe([this](bool b) { OnMove(b); });
        m_subCue = gm->evOnChangeCueBall.Subscribe([this](int i) { OnChangeCueBall(i); });
    }
}

void BallCollision::OnDestroy() {
    if (auto* gm = static_cast<GameManager*>(m_manager.Get())) {
        gm->evOnShoot.Unsubscribe(m_subShoot);
        gm->evOnMove.Unsubscribe(m_subMove);
        gm->evOnChangeCueBall.Unsubscribe(m_subCue);
    }
}

void BallCollision::OnEnable() {
    if (ShadowFollow* sh = m_shadow.Get()) sh->Show(true);
}

void BallCollision::OnDisable() {
    if (ShadowFollow* sh = m_shadow.Get()) sh->Show(false);
}

void BallCollision::ApplyBody() {
    if (!m_rigidbody) return;
    engine::physics::Body* b = &m_rigidbody->body();
    b->SetMass(Mass);
    b->SetDrag(Drag);
    b->SetAngularDrag(AngularDrag);
}

void BallCollision::ApplyMaterial() {
    if (m_sphere) m_sphere->SetMaterial(m_physicMaterial);
}

// ---------------------------------------------------------------------------------------------------------
// Every frame: the hand-made corrections on top of the engine, once per rendered frame.

void BallCollision::Update() {
    if (PlacingByHand() || !m_rigidbody) return;
    engine::physics::Body* body = &m_rigidbody->body();
    // Freezing clears the motion every frame but leaves bSleep as it was, so a ball caught rolling
    // still counts as moving.
    if (m_bOnFreezeTime) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
        return;
    }
    const float dt = engine::Time::deltaTime();
    Vector3 v = body->Velocity();
    // Skill 1 adds m_fSkillPower units/s^2 along the present course. A ball at rest has no
    // direction and gets nothing.
    if (m_iSkillType == 1) {
        v += Direction(v) * m_fSkillPower * dt;
        body->SetVelocity(v);
    }
    const float speed = v.Magnitude();
    // At 0.5 units/s^2 this alone takes a ball from 1.0 down to 0.1 in 1.8 seconds. The lower
    // bound skips a ball with no usable direction.
    if (speed < kSlowSpeed && speed > 0.00001f) {
        v -= Direction(v) * kSlowDown * dt;
        body->SetVelocity(v);
    }
    // The test uses the corrected v, so a ball slowed below the limit in this frame can also stop
    // in it.
    if (v.Magnitude() >= kStopSpeed) {
        bSleep = false;
    } else if (m_sphere && StillTurning(*body, m_sphere->collider()->Radius())) {
        // A drawn or followed ball passes through standing still at a contact with its spin still to work:
        // stopping it there would throw the spin away.
        bSleep = false;
    } else if (!body->IsSleeping()) {
        StopBall();
    } else {
        // The engine put it to rest on its own: it is resting all the same, or the shot would never end.
        bSleep = true;
    }
}

void BallCollision::LateUpdate() {
    if (m_canvasArrow && m_canvasArrow->activeSelf()) {
        // Flat on the cloth, reading the right way up for the viewer.
        engine::GameObject* cam = engine::GameObject::FindWithTag("MainCamera");
        // The camera's view direction, laid flat, becomes the arrows' up. A camera looking
        // straight down leaves nothing of it, so world forward takes its place.
        Vector3 up = cam ? cam->transform().forward() : Vector3::forward();
        up.y = 0;
        if (up.SqrMagnitude() < 1e-8f) up = Vector3::forward();
        m_canvasArrow->transform().SetRotation(
            engine::Quaternion::LookRotation(Vector3::up(), up.Normalized()));
    }
}

void BallCollision::StopBall() {
    if (m_rigidbody) {
        engine::physics::Body& b = m_rigidbody->body();
        b.SetVelocity({});
        b.SetAngularVelocity({});
        b.Sleep();
    }
    bSleep = true;
}

// ---------------------------------------------------------------------------------------------------------
// Contacts

void BallCollision::OnCollisionEnter(const engine::physics::Collision& c) {
    if (PlacingByHand() || !c.gameObject) return;
    const std::string& tag = c.gameObject->tag;
    if (tag == "Cushion" || tag == "Cushion2") {
        if (!m_bCueBall) return;  // object balls' cushions mean nothing to the referee
        const int kind = tag == "Cushion" ? 1 : 2;
        // On the watching device the contact is dropped here, before RecordHit and the match hear
        // of it, so its own simulation adds no hits.
        if (RecordingOnline() && WatchingOnline()) return;
        if (GameManager* gm = Manager()) gm->RecordHit(30, type, 0, kind, c.point);
        CushionContact(kind, c.point);
        return;
    }
    if (tag != "Ball") return;
    auto* other = c.gameObject->GetComponent<BallCollision>();
    if (!other) return;
    if (RecordingOnline() && WatchingOnline()) return;
    BallContact(*other, c.point, true);
}

void BallCollision::CushionContact(int kind, Vector3 point) {
    GameManager* gm = Manager();
    if (!gm) return;
    gm->OnHitCusion(point, kind);
    gm->Sound().PlaySnd(SNDUI::CUSION, 0.1f, 0);
}

// The cue ball's side reports a touch with an object ball, and HitBallAll is for a touch between
// two object balls. Replayed contacts come with record false, so they are not recorded a second
// time.
void BallCollision::BallContact(BallCollision& other, Vector3 point, bool record) {
    const Vector3 rel = Velocity() - other.Velocity();
    // Loudness follows the relative speed: a difference of 10 gives 0.4, and 25 or more gives full
    // volume.
    const float volume = std::min(rel.Magnitude() / 25.0f, 1.0f);
    GameManager* gm = Manager();
    if (record && gm) gm->RecordHit(20, type, other.type, 0, point);
    if (m_bCueBall) {
        if (gm) {
            // bHit must still hold the state before this touch: the first touch shows effect 1,
            // later ones effect 0. Setting it any earlier would lose the first.
            gm->ShowEff(other.bHit ? 0 : 1, point);
            gm->OnHitBall(other.type, point);
        }
        other.bHit = true;
        if (gm) {
            gm->Sound().PlaySnd(SNDUI::HITBALL, volume, 0);
            gm->Sound().Vibrate(0);
            gm->Controls().CrashBall(*this, other);
        }
    } else if (other.m_bCueBall) {
        if (m_Glow) m_Glow->SetActive(false);  // the cue ball's side reports the contact
    } else {
        if (gm) {
            gm->HitBallAll();
            gm->ShowEff(0, point);
            gm->Sound().Vibrate(0);
            gm->Sound().PlaySnd(SNDUI::HITBALL, volume, 0);
        }
    }
    if (Speed() >= kShakeSpeed && CamShake::Instance) CamShake::Instance->StartShake(0.15f, 0.1f);
}

void BallCollision::MultiHitBall(Vector3 point, BallCollision* other) {
    if (!other) return;
    BallContact(*other, point, false);
}

void BallCollision::MultiCushion(int iCushionType, Vector3 point) {
    CushionContact(iCushionType, point);
}

void BallCollision::ReplayHitBall(Vector3 point, BallBody* other) {
    // The cast gives null for null or for another kind of BallBody, and MultiHitBall then ignores
    // the contact.
    MultiHitBall(point, dynamic_cast<BallCollision*>(other));
}

void BallCollision::ReplayCushion(int kind, Vector3 point) {
    // Only the cue ball's cushions count, as on the shooter's device.
    if (m_bCueBall) MultiCushion(kind, point);
}

// ---------------------------------------------------------------------------------------------------------
// The stroke

void BallCollision::PushShot() {
    GameManager* gm = Manager();
    // Without a manager the push is 50, which selects the rest surface.
    PushShot(gm ? gm->Controls().PushValue() : 50);
}

void BallCollision::PushShot(int p) {
    p = std::clamp(p, 0, 100);
    m_iLastPush = p;
    // A recovery left over from an earlier stroke would overwrite the bounce set below.
    if (m_bounceRoutine) StopRoutine(m_bounceRoutine), m_bounceRoutine = 0;
    if (p < 50) {
        m_physicMaterial.bounciness = kBounciness;
        // Friction rises with p: 0.085 at 0, 0.1375 at 25, and close to 0.19 just under 50. With
        // Minimum the lower friction of the two surfaces counts, so this value is a ceiling.
        m_fDynamicFriction = p / 50.0f * 0.105f + 0.085f;
        m_physicMaterial.dynamicFriction = m_fDynamicFriction;
        m_physicMaterial.frictionCombine = CombineMode::Minimum;
        ApplyMaterial();
    } else if (p == 50) {
        m_physicMaterial.dynamicFriction = kRestFriction;
        m_physicMaterial.bounciness = kBounciness;
        m_physicMaterial.frictionCombine = CombineMode::Average;
        ApplyMaterial();
    } else {
        m_physicMaterial.dynamicFriction = m_originDynamicFriction;
        // Bounce falls as p grows: 75 gives 0.525 and 100 gives 0.10. BounceRecovery starts from
        // this field, so it must be set before the routine runs.
        m_fDynamicBounciness = kBounciness - 0.85f * (p - 50) / 50.0f;
        m_physicMaterial.bounciness = m_fDynamicBounciness;
        m_physicMaterial.frictionCombine = CombineMode::Minimum;
        ApplyMaterial();
        m_bounceRoutine = StartRoutine(BounceRecovery());
    }
}

// The ball gets its bounce back over half a second, starting a tenth of a second after the stroke.
engine::Routine BallCollision::BounceRecovery() {
    co_await engine::WaitSeconds(0.1f);
    const double start = engine::Time::timeAsDouble();
    const float b = m_fDynamicBounciness;
    for (;;) {
        const float t = static_cast<float>(engine::Time::timeAsDouble() - start);
        if (t >= 0.5f) break;
        // Starting from 0.10, a quarter of a second in gives 0.10 + 0.5 * 0.85 = 0.525.
        m_physicMaterial.bounciness = b + engine::Mathf::Clamp01(t / 0.5f) * (kBounciness - b);
        ApplyMaterial();
        co_await engine::NextFrame();
    }
    m_bounceRoutine = 0;
}

void BallCollision::Shot(Vector3 force, Vector3 point, float fPower) {
    if (m_iSkillType == 1) {
        m_fSkillPower = fPower;
        if (GameManager* gm = Manager()) gm->Controls().StartBooster(*this);
    }
    // An impulse applied off the ball's centre gives it spin as well as speed.
    if (m_rigidbody)
        m_rigidbody->body().AddForceAtPosition(force, point, engine::physics::ForceMode::Impulse);
    // The point is recorded relative to the ball, so it does not depend on where the ball lies.
    if (GameManager* gm = Manager(); gm && gm->Tap())
        gm->Tap()->RecordShotInput(force, point - Position(), fPower, m_iLastPush);
}

// ---------------------------------------------------------------------------------------------------------
// End of shot

void BallCollision::InitBall() {
    if (!m_bCueBall) {
        bHit = false;
        if (m_Glow) m_Glow->SetActive(false);
    }
    if (m_trailRoutine) StopRoutine(m_trailRoutine), m_trailRoutine = 0;
    if (m_trail) {
        m_trail->Clear();
        m_trail->SetEnabled(false);
    }
    m_iSkillType = -1;
    transform().SetLocalScale({m_fBallScale, m_fBallScale, m_fBallScale});
    if (ShadowFollow* sh = m_shadow.Get()) sh->SetScale(m_fBallScale);
    ApplyBody();
    // Stopped before the material is reset, or the routine would write its lower bounce over it on
    // a later frame.
    if (m_bounceRoutine) StopRoutine(m_bounceRoutine), m_bounceRoutine = 0;
    m_physicMaterial.frictionCombine = CombineMode::Average;
    m_physicMaterial.dynamicFriction = kRestFriction;
    m_physicMaterial.bounciness = kBounciness;
    ApplyMaterial();
    if (m_bCrash) ReturnFromCrash();
}

// A crashed ball that was not put back goes to the centre spot, or beside it when that is taken.
void BallCollision::ReturnFromCrash() {
    m_bCrash = false;
    Vector3 spot{0, kCrashY, 0};
    GameManager* gm = Manager();
    if (gm) {
        const auto& list = gm->balls;
        auto near = [&](const BallBody* b, Vector3 p) {
            return b && (b->Position() - p).Magnitude() < 0.53f;
        };
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            // The list index is compared with type, so the ball does not block itself. With one
            // ball 0.3 from the centre and another 0.3 from x = -1.5, both under 0.53, this one
            // lands at x = 1.5.
            if (i == type || !near(list[i], spot)) continue;
            spot = {-1.5f, kCrashY, 0};
            for (int j = 0; j < static_cast<int>(list.size()); ++j) {
                if (j == type || !near(list[j], spot)) continue;
                spot = {1.5f, kCrashY, 0};
                break;
            }
        }
    }
    SetPosition(spot);
    SetKinematic(false);
}

// ---------------------------------------------------------------------------------------------------------
// Reactions to the match

void BallCollision::OnShoot() {
    if (m_bCueBall) {
        if (m_trail) {
            m_trail->SetEnabled(true);
            m_trail->time = 3;
            // An armed skill draws its stroke in red.
            m_trail->startColor = m_iSkillType >= 0 ? engine::Color(1, 0, 0, 1) : engine::Color(1, 1, 1, 1);
            // Two fades at once would both write the alpha, and the older one would switch the
            // trail off too early.
            if (m_trailRoutine) StopRoutine(m_trailRoutine);
            m_trailRoutine = StartRoutine(TrailFade());
        }
        return;
    }
    // In ThreeBall every object ball glows; in other modes just types 2 and 3 do.
    const bool glow = global::gameMode.iMode == GameMode::ThreeBall || type == 2 || type == 3;
    if (glow && m_Glow) m_Glow->SetActive(true);
}

engine::Routine BallCollision::TrailFade() {
    const double start = engine::Time::timeAsDouble();
    for (;;) {
        const float t = static_cast<float>(engine::Time::timeAsDouble() - start);
        if (t >= 4) break;
        // The alpha falls evenly over four seconds, so two seconds in it is 0.5.
        if (m_trail) m_trail->startColor.a = 1 - engine::Mathf::Clamp01(t / 4);
        co_await engine::NextFrame();
    }
    if (m_trail) {
        m_trail->Clear();
        m_trail->SetEnabled(false);
    }
    m_trailRoutine = 0;
}

void BallCollision::OnChangeCueBall(int index) {
    m_bCueBall = type == index;
    // The flag stays set when the role passes to another ball; InitBall clears it once this is an
    // object ball again.
    if (m_bCueBall) bHit = true;
}

void BallCollision::OnMove(bool bMove) {
    if (m_canvasArrow) m_canvasArrow->SetActive(bMove);
    // Only the end of a move resets the body, so that it starts free of constraints and of
    // leftover motion.
    if (bMove || !m_rigidbody) return;
    engine::physics::Body* b = &m_rigidbody->body();
    b->SetConstraints(engine::physics::kConstraintNone);
    b->SetVelocity({});
    b->SetAngularVelocity({});
    ApplyBody();
}

// ---------------------------------------------------------------------------------------------------------
// Scale, colour, body access

void BallCollision::SetBallScale() {
    m_fBallScale = global::gameMode.iMode == GameMode::ThreeBall ? 8.0f : 9.0f;
    transform().SetLocalScale({m_fBallScale, m_fBallScale, m_fBallScale});
    if (ShadowFollow* sh = m_shadow.Get()) sh->SetScale(m_fBallScale);
}

void BallCollision::SetScaleNormal() {
    ScaleTo(&gameObject(), m_fBallScale, m_fBallScale, m_fBallScale, 0.3f, 0, 0, EaseAct::EaseBackOut);
    if (ShadowFollow* sh = m_shadow.Get()) sh->SetScale(m_fBallScale);
}

void BallCollision::SetColor(int iColor) {
    m_iColorBall = iColor;
    // Only colour 1 swaps the material; any other value is stored and leaves the look as it is.
    if (iColor == 1 && m_MeshRender) m_MeshRender->material = engine::Materials::Get("image/table/ball_blue");
}

// The transform follows the body after every step, and the body follows a transform the game moved.
Vector3 BallCollision::Position() const {
    return transform().position();
}

void BallCollision::SetPosition(Vector3 world) {
    transform().SetPosition(world);
    if (m_rigidbody) m_rigidbody->body().SetPosition(world);
}

void BallCollision::SetKinematic(bool kinematic) {
    if (m_rigidbody) m_rigidbody->body().SetKinematic(kinematic);
}

void BallCollision::SetTrail(bool on) {
    if (!m_trail) return;
    // Clearing keeps the old streak from showing again when the trail is next switched on.
    if (!on) m_trail->Clear();
    m_trail->SetEnabled(on);
}

void BallCollision::ShowShadow(bool show) {
    if (ShadowFollow* sh = m_shadow.Get()) sh->Show(show);
}

void BallCollision::SetVisible(bool visible) {
    if (m_MeshRender) m_MeshRender->visible = visible;
}

// Stops the body as StopBall does, but leaves bSleep for Update to refresh.
void BallCollision::Halt() {
    if (!m_rigidbody) return;
    engine::physics::Body& b = m_rigidbody->body();
    b.SetVelocity({});
    b.SetAngularVelocity({});
    b.Sleep();
}
