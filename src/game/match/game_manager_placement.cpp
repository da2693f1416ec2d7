// Ball placement by hand in solo practice: the move button switches it on and off; while it is on the
// first touch picks a ball (by its wider "ballZone" or the ball itself) and drags it over the plane
// through its centre, inside the m_space box. The other balls are made heavy and damped so that the
// dragged one cannot push them about.
#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/collider_components.h"
#include "engine/physics/physics_scene.h"
#include "engine/render/camera.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/match/game_right_menu.h"

using engine::Vector2;
using engine::Vector3;
namespace phys = engine::physics;

namespace {

constexpr float kHeavyMass = 100, kHeavyDrag = 100, kHeavyAngularDrag = 10000;

void Heavy(phys::Body& b) {
    b.SetAngularDrag(kHeavyAngularDrag);
    b.SetMass(kHeavyMass);
    b.SetDrag(kHeavyDrag);
}

}  // namespace

int GameManager::CueBallIndex() const {
    for (int i = 0; i < m_iBallCount; ++i)
        if (BallBody* b = Ball(i); b && b->IsCueBall()) return i;
    return 0;
}

void GameManager::SetMoveBall() {
    if (global::gameMode.iType != GameType::SingleMode) return;
    m_bUserMoveBall = !m_bUserMoveBall;
    ++m_iPlacements;
    isObjectTouched = false;
    m_TochTargetBall = nullptr;
    if (m_rightMenu) m_rightMenu->OnStaticMove(m_bUserMoveBall);
    evOnMove.Invoke(m_bUserMoveBall);
    if (m_bUserMoveBall) {
        for (int i = 0; i < m_iBallCount; ++i) {
            BallBody* ball = Ball(i);
            phys::Body* b = ball ? ball->Rigid() : nullptr;
            if (!b || !ball->Object().activeSelf()) continue;
            b->SetVelocity({});
            b->SetAngularVelocity({});
            Heavy(*b);
            b->WakeUp();
        }
        return;
    }
    // Leaving placement ends the stroke in progress, if any, but the turn stays.
    StopBallAll();
    bStart = false;
    bReplay = false;
    OnEndTurn.Invoke();
    const int cueBall = CueBallIndex();
    Controls().AimCue(*this, cueBall);
    // A stroke cut short by placement has no watcher left to hand the cue back.
    bRunningBall = false;
    Controls().SetInputReady(true);
}

void GameManager::TouchMoveBall() {
    if (!m_bUserMoveBall) return;
    if (engine::Input::touchCount() == 0 && !engine::Input::GetPointer() && !engine::Input::GetPointerUp())
        return;
    const Vector2 at = engine::Input::pointerPosition();
    if (engine::Input::GetPointerDown()) {
        if (!engine::Input::IsPointerOverUI()) TouchBallDown(at);
    } else if (engine::Input::GetPointerUp()) {
        TouchBallUp();
    } else if (engine::Input::GetPointer() && isObjectTouched) {
        TouchCheckBall(at);
    }
}

void GameManager::TouchBallDown(Vector2 screenPos) {
    engine::Camera* cam = engine::Camera::main();
    if (!m_bUserMoveBall || !cam) return;
    // The zones are static triggers on the balls' children: they are where the balls are now.
    for (int i = 0; i < m_iBallCount; ++i)
        if (BallBody* b = Ball(i))
            for (engine::Transform* c : b->Object().transform().children())
                if (c->gameObject().tag == "ballZone")
                    if (auto* zone = c->gameObject().GetComponent<phys::ColliderComponent>()) zone->Refresh();

    const engine::Ray ray = cam->ScreenPointToRay({screenPos.x, screenPos.y, 0});
    auto hit = phys::PhysicsScene::Get().World().Raycast(ray.origin, ray.direction);
    if (!hit) return;
    engine::GameObject* go = phys::PhysicsScene::ObjectOf(hit->collider);
    if (!go) return;
    if (go->tag == "ballZone")
        go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr;
    else if (go->tag != "Ball")
        go = nullptr;
    BallBody* target = nullptr;
    for (int i = 0; i < m_iBallCount && go; ++i)
        if (BallBody* b = Ball(i); b && &b->Object() == go) target = b;
    if (!target) return;

    isObjectTouched = true;
    m_TochTargetBall = target;
    touchOffset = hit->point - target->Position();
    for (int i = 0; i < m_iBallCount; ++i) {
        BallBody* ball = Ball(i);
        phys::Body* b = ball ? ball->Rigid() : nullptr;
        if (!b) continue;
        Heavy(*b);
        b->SetConstraints(phys::kFreezePositionY);
    }
    if (phys::Body* b = target->Rigid()) {
        b->SetConstraints(phys::kConstraintNone);
        b->SetMass(1);
    }
    Sound().Vibrate(0);
}

void GameManager::TouchCheckBall(Vector2 screenPos) {
    engine::Camera* cam = engine::Camera::main();
    BallBody* target = m_TochTargetBall;
    if (!isObjectTouched || !target || !cam) return;
    if (phys::Body* b = target->Rigid()) {
        b->SetVelocity({});
        b->SetAngularVelocity({});
        b->SetAngularDrag(100);
    }
    const engine::Ray ray = cam->ScreenPointToRay({screenPos.x, screenPos.y, 0});
    const float planeY = target->Position().y;
    if (std::fabs(ray.direction.y) < 1e-6f) return;
    const float d = (planeY - ray.origin.y) / ray.direction.y;
    if (d < 0) return;
    const Vector3 p = ray.GetPoint(d);
    float x = p.x - touchOffset.x, z = p.z - touchOffset.z;
    if (m_space) {
        const Vector3 c = m_space->position(), s = m_space->lossyScale();
        x = std::clamp(x, c.x - std::fabs(s.x) / 2, c.x + std::fabs(s.x) / 2);
        z = std::clamp(z, c.z - std::fabs(s.z) / 2, c.z + std::fabs(s.z) / 2);
    }
    target->SetPosition({x, kBallY, z});
}
