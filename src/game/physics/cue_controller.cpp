/*
 * Turns pointer drags and gauge values into a pose of the cue rig, and that pose into one stroke
 * on the cue ball. While aiming, CurrentAngle is the master value: Yaw writes it to the pivot and
 * TryCalculateShot then refreshes the guide. Shot takes the force and strike point from the pose,
 * and StrokeRoutine hands them to the ball after the end of the frame. A cue's power and spin
 * scale reach the rig only through ChangeCue, which needs a model from MakeCue first.
 */
#include "game/physics/cue_controller.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <string>

#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/ui/rect_transform.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/table_world.h"
#include "game/physics/angle_gage.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_data_info.h"
#include "game/physics/cue_mgr.h"
#include "game/physics/push_gage.h"
#include "game/physics/skill_table.h"
#include "game/physics/spin_ui.h"
#include "game/physics/stroke.h"
#include "game/player/my_info.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

bool OnlineMatch() {
    // SingleMode under the Multi menu counts as local, so Update does not ask there who owns the
    // cue.
    return global::gameMode.iMenu == MenuMode::Multi && global::gameMode.iType != GameType::SingleMode;
}

}  // namespace

void CueController::Awake() {
    boardLayer = TableLayers::Mask(TableLayers::NameToLayer("cusion"));
    ballLayer = TableLayers::Mask(TableLayers::NameToLayer("ball"));
    isMoving = false;
    lineLength = 2;
}

void CueController::Start() {
    if (GameManager* gm = GameManager::Instance) {
        m_manager = gm;
        m_subMove = gm->evOnMove.Subscribe([this](bool b) { OnMove(b); });
        if (!Cueball)
            if (BallBody* b = gm->Ball(0)) Cueball = &b->Object().transform();
    }
    InitRadius();
    if (global::gameMode.iMenu != MenuMode::Multi)
        MakeCue(MyInfo::current ? MyInfo::current->Info.iCurrentCue : 0, 0);
}

void CueController::OnDestroy() {
    // The subscribed lambda holds this rig, so it must be removed before the rig goes. The manager
    // may have gone first, hence the checked reference.
    if (auto* gm = static_cast<GameManager*>(m_manager.Get())) gm->evOnMove.Unsubscribe(m_subMove);
}

// ---------------------------------------------------------------------------------------------------------
// Aiming by touch.

float CueController::FingerAngle(Vector2 screen) const {
    engine::Camera* cam = engine::Camera::main();
    const Vector3 pivot = transform().position();
    // Without a camera the current angle comes back, so a drag begun that way leaves the cue where
    // it is.
    if (!cam) return CurrentAngle;
    // The finger's point on the plane of the ball, as the player sees it around the ball.
    const Vector3 camPos = cam->transform().position();
    const float depth = Vector3::Dot(pivot - camPos, cam->transform().forward());
    const Vector3 p = cam->ScreenToWorldPoint({screen.x * sensitive, screen.y * sensitive, depth});
    // With atan2(x, z), 0 degrees is world +z and 90 is +x, the same measure Yaw writes.
    return std::atan2(p.x - pivot.x, p.z - pivot.z) * engine::Mathf::Rad2Deg;
}

void CueController::Yaw(float deg) {
    // Pitch and roll are cleared on purpose: elevation belongs to CueAngle, and the pivot stays
    // level.
    transform().SetEulerAngles({0, deg, 0});
}

void CueController::Update() {
    // Counted down ahead of the guards below, so the spark trail still runs out while the cue is
    // disabled or belongs to the other player.
    if (m_fSparkTrailLeft > 0) m_fSparkTrailLeft -= engine::Time::deltaTime();
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->IsEnableCue()) return;
    if (OnlineMatch() && !gm->Link().IsMine()) return;
    if (m_bComputerAims) {
        // Ends a drag in progress, so the pointer needs a new press once the computer has given up
        // the cue.
        isMoving = false;
        return;
    }

    const Vector2 pos = engine::Input::pointerPosition();
    if (engine::Input::GetPointerDown() && engine::Input::touchCount() > 0 &&
        !engine::Input::IsPointerOverUI()) {
        isMoving = true;
        m_InputPositionX = pos.x;
        m_InputPositionY = pos.y;
        // Keeps the offset between finger and cue so that the cue does not jump on touch. A press
        // at 30 degrees with the cue at 100 stores -70; dragging on to 40 then gives 110.
        preAngle = FingerAngle(pos) - CurrentAngle;
        gm->Controls().ShowControls(false);
    } else if (engine::Input::GetPointer() && isMoving) {
        if (sensitive >= 1) {
            CurrentAngle = FingerAngle(pos) - preAngle;
            Yaw(CurrentAngle);
            TryCalculateShot(true);
            gm->Controls().ShowControls(false);
        } else {
            // Fine aiming works by increments: 100 units of pointer travel turn the cue one
            // degree, and the stored position moves along each frame so no travel counts twice.
            const float dx = (m_InputPositionX - pos.x) * 0.01f;
            float dy = (pos.y - m_InputPositionY) * 0.01f;
            engine::Camera* cam = engine::Camera::main();
            const float camYaw = cam ? std::round(cam->transform().eulerAngles().y) : 0;
            const float cueYaw = transform().eulerAngles().y;
            const bool camZero = camYaw == 0 || camYaw == 360;
            // The sign flips between the two halves of the circle so that a vertical drag acts the
            // same on both. With the camera at yaw 0, dragging up 100 units takes the cue from 90
            // to 91 but from 270 to 269; both swing the aim towards +z.
            if ((camZero && cueYaw < 180) || (!camZero && cueYaw >= 180)) dy = -dy;
            SensitiveMove(dx);
            SensitiveMove(dy);
            m_InputPositionX = pos.x;
            m_InputPositionY = pos.y;
        }
    }
    if (engine::Input::GetPointerUp() && isMoving) {
        isMoving = false;
        gm->Controls().ShowControls(true);
    }
}

void CueController::SensitiveMove(float delta) {
    CurrentAngle -= delta;
    Yaw(CurrentAngle);
    TryCalculateShot(true);
}

void CueController::SetTextureScale(Vector2 s) {
    if (cueBallSimpleLine) cueBallSimpleLine->EnsureMaterial().mainTextureScale = s;
}

void CueController::SetSensitiveMode(bool) {
    // The argument plays no part: each call toggles, judging by the current sensitivity as Update
    // does.
    const bool toFine = sensitive >= 1;
    sensitive = toFine ? kFineSensitive : 1;
    SetTextureScale(toFine ? Vector2{0, 0} : Vector2{2, 1});
    OnGetSensitive.Invoke(toFine);
}

void CueController::ResetSensitive() {
    sensitive = 1;
    SetTextureScale({2, 1});
    OnGetSensitive.Invoke(false);
}

// ---------------------------------------------------------------------------------------------------------
// The rig's settings.

void CueController::FindRedBall(Transform* myBall, Transform* tarBall) {
    if (!myBall) return;
    Cueball = myBall;
    const Vector3 p = myBall->position();
    SetCuePosition(p.x, p.y, p.z);
    if (tarBall) {
        // The pivot's forward axis points back along the cue, so it looks from the target to the
        // own ball: a target towards +x gives yaw 270. Balls at the same spot on the cloth give no
        // direction, and the old rotation stays.
        Vector3 back = p - tarBall->position();
        back.y = 0;
        if (back.Magnitude() > 0.00001f) transform().SetRotation(Quaternion::LookRotation(back.Normalized()));
    }
    // Both angle fields must match the pivot before the next drag, or the cue would jump from a
    // stale value.
    preAngle = CurrentAngle = transform().eulerAngles().y;
    Yaw(CurrentAngle);
    ChangeAngle(0);
    if (CueSpin) CueSpin->SetLocalPosition({0, 0, 0});
    if (CueSlider) CueSlider->SetLocalPosition({0, 0, kSliderRest});
    cueBallRadius = m_fOriginRadius;
    TryCalculateShot(true);
    GameManager* gm = GameManager::Instance;
    if (gm && gm->CheckMulti() && gm->m_iTurnIndex != global::iMyIndex) {
        // Comes after TryCalculateShot, so the guide is hidden again for the player whose turn it
        // is not.
        if (m_thick) m_thick->SetActive(false);
        HideAllLines();
    }
}

void CueController::FindRedBallMulti(Transform* myBall, Transform*) {
    // Changes only which ball is the cue ball and its type; pose, gauges and guide stay as they
    // are.
    if (!myBall) return;
    Cueball = myBall;
    if (BallCollision* b = CueBallBody()) iCueBallType = b->type;
}

void CueController::AdJustCueRot() {
    // Needed when something other than Yaw has turned the pivot; otherwise the next SensitiveMove
    // would start from the old CurrentAngle.
    preAngle = CurrentAngle = transform().eulerAngles().y;
}

void CueController::ChangeAngle(float fAngle) {
    if (CueAngle) CueAngle->SetLocalEulerAngles({-fAngle, 0, 0});
}

void CueController::SetCueSpin(float x, float y) {
    // The x sign is turned because the pivot faces back along the cue. At a spin scale of 0.08, x
    // = 0.5 puts the strike point at -0.04.
    if (CueSpin) CueSpin->SetLocalPosition({-x * m_fCueSpin, y * m_fCueSpin, 0});
}

void CueController::CueMove(float fValue) {
    // Pull-back and force are set together, so the stick shows the power Shot will use. A value of
    // 0.5 puts the stick at z 1.35 and, with a full force of 9, sets Cueforce to 4.5.
    if (CueSlider) CueSlider->SetLocalPosition({0, 0, 2 * fValue + kSliderRest});
    Cueforce = m_fCueForce * fValue;
}

BallCollision* CueController::CueBallBody() const {
    return Cueball ? Cueball->gameObject().GetComponent<BallCollision>() : nullptr;
}

Vector3 CueController::AimDirection() const {
    Vector3 a = -transform().forward();
    a.y = 0;
    // A cue pointing straight up or down has no horizontal aim; callers then get a zero vector,
    // not a unit one.
    return a.Magnitude() > 0.00001f ? a.Normalized() : Vector3{};
}

// ---------------------------------------------------------------------------------------------------------
// The stroke.

void CueController::Shot() {
    // The refusals come before anything is changed, so after one of them the pose and the force
    // still stand and the stroke can be tried again.
    BallCollision* ball = CueBallBody();
    if (!ball || !CueSlider || !CueSpin) {
        spdlog::error("cue: no cue ball to strike");
        return;
    }
    GameManager* gm = GameManager::Instance;
    if (gm && gm->BallsGrowing()) {
        spdlog::warn("cue: no stroke while the balls grow");
        return;
    }
    // Leftover motion would otherwise mix with the new impulse.
    if (engine::physics::Body* body = ball->body()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    // Read now and kept in m_force and m_spin, because the impulse is given only after a frame has
    // ended and the rig may have moved by then.
    const Vector3 force = StrokeForce(CueSlider->forward(), Cueforce);
    const Vector3 point = CueSpin->position();
    if (Cueforce > kWindForce && m_effWind) {
        m_effWind->transform().SetPosition(Cueball->position());
        m_effWind->SetActive(true);
        if (auto* ps = m_effWind->GetComponent<engine::ParticleSystem>()) ps->Play();
    }
    // The snapshot has to precede the stroke, as it records where the balls lie before the hit.
    if (gm) SetReplay(*gm);
    m_spin = point;
    m_force = force;
    CueSlider->SetLocalPosition({0, 0, kSliderStrike});
    if (m_thick) m_thick->SetActive(false);
    OnGetSensitive.Invoke(false);
    if (gm && gm->CheckMulti()) gm->Link().RecordAction(1, Cueforce, false);
    if (gm) gm->OnShoot(Cueforce);
    HideAllLines();
    // A withdrawal still running from the last stroke would fight the new routine over the slider.
    StopRoutine(m_stroke);
    m_stroke = StartRoutine(StrokeRoutine());
}

void CueController::SetReplay(GameManager& gm) {
    gm.preCuePos = transform().localPosition();
    gm.preCueRot = transform().localEulerAngles();
    gm.preSpin = CueSpin ? CueSpin->localPosition() : Vector3{};
    if (SpinUI* spin = SpinUI::Instance) {
        const engine::Vector2 at = spin->lever ? spin->lever->anchoredPosition : engine::Vector2{};
        gm.preSpinUI = {at.x, at.y, 0};
    }
    if (CueAngle) gm.preAngle = CueAngle->localEulerAngles();
    if (AngleGage::Instance) gm.preAngleUI = AngleGage::Instance->value();
    if (PushGage::Instance) gm.prePush = PushGage::Instance->value();
    for (int i = 0; i < gm.BallsInPlay(); ++i)
        if (BallBody* b = gm.Ball(i)) gm.prePosition[static_cast<size_t>(i)] = b->Position();
}

bool CueController::StrokeRunning() const {
    return engine::RoutineScheduler::IsRunning(m_stroke);
}

void CueController::ShowSparkAt(float fPer) {
    if (!m_effHitSpark) return;
    // Full power gives scale 0.3; at a third of it or less the floor of 0.1 holds, so weak strokes
    // still show a spark.
    const float s = std::max(0.1f, 0.3f * fPer);
    m_effHitSpark->transform().SetLocalScale({s, s, s});
    if (Cueball) m_effHitSpark->transform().SetPosition(CueSpin ? CueSpin->position() : Cueball->position());
    // Switching off and on restarts the effect when the last one is still active.
    m_effHitSpark->SetActive(false);
    m_effHitSpark->SetActive(true);
    if (auto* ps = m_effHitSpark->GetComponent<engine::ParticleSystem>()) ps->Play();
}

engine::Routine CueController::StrokeRoutine() {
    // The share of full power, with a guard against a cue whose full force is zero.
    const float fPer = m_fCueForce > 0 ? Cueforce / m_fCueForce : 0;
    ShowSparkAt(fPer);
    if (BallCollision* ball = CueBallBody()) ball->PushShot();
    co_await engine::EndOfFrame();

    // The ball is looked up anew after the wait instead of keeping a pointer across it.
    if (BallCollision* ball = CueBallBody()) ball->Shot(m_force, m_spin, Cueforce);
    ShowSpark(fPer);
    // Record 1 carried the raw force at release; this one follows the impulse and carries the
    // share of full power.
    if (GameManager* gm = GameManager::Instance; gm && gm->CheckMulti())
        gm->Link().RecordAction(2, fPer, false);
    co_await engine::WaitSeconds(0.3f);

    // Withdraw the stick, quickly at first.
    const Vector3 from = CueSlider->localPosition(), to{0, 0, kSliderAway};
    float t = 0;
    while (t < 0.5f) {
        // The sine eases out: halfway through the half second the stick has covered about 71% of
        // the way.
        const float p = engine::Mathf::Clamp01(std::sin(t / 0.5f * engine::Mathf::PI / 2));
        CueSlider->SetLocalPosition(Vector3::Lerp(from, to, p));
        co_await engine::NextFrame();
        t += engine::Time::deltaTime();
    }
    // The loop leaves once t reaches 0.5, usually without a step at the very end, so the final
    // place is set here.
    CueSlider->SetLocalPosition(to);
}

void CueController::ShowSpark(float fPer) {
    GameManager* gm = GameManager::Instance;
    // The booster's jet and sparks last its whole run.
    const bool booster = gm && gm->m_bSkill && gm->m_iSKillIndex == 1;
    // The booster gets its 7 seconds at any power; other strokes need more than 90% and get 2.
    // Stopping the old routine first leaves one trail running.
    if (booster || fPer > 0.9f) {
        StopRoutine(m_trail);
        m_trail = StartRoutine(SparkTrailRoutine(booster ? 7 : 2));
        if (BallCollision* ball = CueBallBody()) skill_table::FollowStroke(*ball, booster, booster ? 7 : 2);
    }
}

engine::Routine CueController::SparkTrailRoutine(float seconds) {
    m_fSparkTrailLeft = seconds;
    if (m_effSparkTrail) m_effSparkTrail->SetActive(true);
    // Update does the counting; this loop only follows the ball and waits, so without that
    // countdown the trail would not end.
    while (m_fSparkTrailLeft > 0) {
        if (m_effSparkTrail && Cueball) m_effSparkTrail->transform().SetPosition(Cueball->position());
        co_await engine::NextFrame();
    }
    m_fSparkTrailLeft = 0;
    if (m_effSparkTrail) m_effSparkTrail->SetActive(false);
}

void CueController::MultiShootEff(float fCueforce) {
    // Takes the raw force, not a share, and shows only the spark: no impulse and no trail.
    ShowSparkAt(m_fCueForce > 0 ? fCueforce / m_fCueForce : 0);
}

void CueController::TakeCue(int iActNum) {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    gm->Link().TakeCue(iActNum);
    gm->TakeOverBall(iActNum);
}

void CueController::RpcChangeTurn(bool bTurnChange) {
    if (GameManager* gm = GameManager::Instance) gm->MultiTurnEnd(bTurnChange);
}

void CueController::TimeOutCue() {
    // Drops the drag too, so a finger still held down does not go on turning the withdrawn cue.
    isMoving = false;
    HideAllLines();
    if (m_thick) m_thick->SetActive(false);
    if (CueSlider) CueSlider->SetLocalPosition({0, 0, kSliderAway});
}

void CueController::OnMove(bool bMove) {
    // Only the start of movement matters here; FindRedBall later brings the stick back to its rest
    // position.
    if (!bMove) return;
    if (CueSlider) CueSlider->SetLocalPosition({0, 0, kSliderAway});
    if (m_thick) m_thick->SetActive(false);
    HideAllLines();
}

// ---------------------------------------------------------------------------------------------------------
// Cue models.

void CueController::MakeCue(int iCue, int iIndex) {
    if (iIndex < 0 || iIndex > 1) {
        spdlog::error("cue: no player slot {}", iIndex);
        return;
    }
    // A filled slot keeps its model, so asking for another cue in the same slot has no effect.
    if (m_Cue[iIndex]) return;
    if (iCue < 0 || iCue >= CueDataInfo::kCount) {
        spdlog::error("cue: no cue {} in the catalogue, the standard cue instead", iCue);
        iCue = 0;
    }
    GameObject* model = engine::Resources::Instantiate("prefab/Cue/Cue_" + std::to_string(iCue), CueSlider);
    if (!model) {
        // Without the models (tools) the stick is an empty carrier with the cue's stats.
        model = GameObject::Create("Cue_" + std::to_string(iCue), CueSlider);
    }
    model->transform().SetLocalPosition({0, 0, 0});
    model->transform().SetLocalRotation(Quaternion::identity());
    model->transform().SetLocalScale({10, 10, 10});
    // ChangeCue reads power and spin from this component, so a model without one gets it here.
    CueMgr* mgr = model->GetComponent<CueMgr>();
    if (!mgr) mgr = model->AddComponent<CueMgr>();
    mgr->SetCue(iCue);
    m_Cue[iIndex] = model;
}

void CueController::ChangeCue(int iIndex) {
    if (iIndex < 0 || iIndex > 1) return;
    // Two players on one device share the owner's cue: an empty slot uses the other one's.
    const int slot = m_Cue[iIndex] ? iIndex : 1 - iIndex;
    if (!m_Cue[slot]) return;
    // Leaves only the chosen model active. CurrentCue relies on that, as it returns the first
    // active one, slot 0 before slot 1.
    m_Cue[slot]->SetActive(true);
    if (m_Cue[1 - slot]) m_Cue[1 - slot]->SetActive(false);
    if (CueMgr* mgr = m_Cue[slot]->GetComponent<CueMgr>()) {
        // The new scales count from the next CueMove and SetCueSpin; a Cueforce already set is not
        // recalculated.
        m_fCueForce = mgr->m_fPower;
        m_fCueSpin = mgr->m_fSpin;
    }
}

CueMgr* CueController::CurrentCue() const {
    for (GameObject* c : m_Cue)
        if (c && c->activeSelf()) return c->GetComponent<CueMgr>();
    return nullptr;
}
