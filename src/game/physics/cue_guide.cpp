// The aim guide drawn from the cue rig: one sphere sweep along the aim, the ghost ball where the cue
// ball first touches something, and the three lines. Purely visual; the stroke never reads it.
#include <cmath>

#include "engine/physics/collider_components.h"
#include "engine/physics/physics_scene.h"
#include "engine/render/line_renderer.h"
#include "game/core/global.h"
#include "game/match/game_manager.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_controller.h"
#include "game/physics/thick_mgr.h"

using engine::Color;
using engine::Vector3;

namespace {

// Hiding parks the ghost ball far away instead of deactivating it, so the next TryCalculateShot
// shows it again just by setting a position.
constexpr Vector3 kHidden{5000, 5000, 5000};
constexpr float kGhostScale = 0.23f;

Color Rgba(int r, int g, int b, int a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// An empty list leaves the line without points, which is how the callers blank it.
void SetLine(engine::LineRenderer* line, std::initializer_list<Vector3> points) {
    if (line) line->SetPositions(points);
}

// Removes height so the bounce and cut are worked out in the table plane. A nearly vertical vector
// gives zero instead of being divided by a tiny length.
Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v.Magnitude() > 0.00001f ? v.Normalized() : Vector3{};
}

}  // namespace

// Unscaled radius; the constant stands in while there is no cue ball body or sphere to ask.
float CueController::ColliderRadius() const {
    BallCollision* b = CueBallBody();
    return b && b->sphere() ? b->sphere()->radius() : 0.02706f;
}

// Turns the collider radius into a sweep radius by the ball's scale: in four-ball the fallback
// radius gives 0.02706 * 9 = 0.24354. The result is also kept in m_fOriginRadius, which
// ResetRadius needs to undo SetBallRadius.
void CueController::InitRadius() {
    const float scale = global::gameMode.iMode == GameMode::FourBall ? 9.0f
                        : Cueball                                    ? Cueball->localScale().x
                                                                     : 8.0f;
    m_fOriginRadius = cueBallRadius = ColliderRadius() * scale;
}

// Here f takes the place of the ball's scale, so calls do not build on each other: f = 10 with the
// fallback radius sweeps 0.2706 and scales the ghost to 0.22. m_fOriginRadius stays as it was.
void CueController::SetBallRadius(float f) {
    cueBallRadius = ColliderRadius() * f;
    if (ballChecker) ballChecker->SetLocalScale(Vector3::one() * (f * 0.022f));
    TryCalculateShot(true);
}

void CueController::ResetRadius() {
    cueBallRadius = m_fOriginRadius;
    if (ballChecker) ballChecker->SetLocalScale(Vector3::one() * kGhostScale);
}

void CueController::SetCuePosition(float x, float y, float z) {
    transform().SetPosition({x, y, z});
    BallCollision* b = CueBallBody();
    if (!b) return;
    iCueBallType = b->type;
    if (!reflectBallSimpleLine) return;
    Color c;
    switch (iCueBallType) {
        case 0:
            c = Rgba(149, 149, 149, 255);
            break;
        case 1:
            c = Rgba(253, 171, 72, 255);
            break;
        case 2:
            c = Rgba(255, 0, 0, 255);
            break;
        default:
            // Any other type keeps the line's previous colour, though iCueBallType has already
            // changed.
            return;
    }
    reflectBallSimpleLine->EnsureMaterial().color = c;
}

void CueController::HideAllLines() {
    SetLine(cueBallSimpleLine, {});
    SetLine(reflectBallSimpleLine, {});
    SetLine(targetBallSimpleLine, {});
    if (ballChecker) ballChecker->SetPosition(kHidden);
}

void CueController::TryCalculateShot(bool) {
    if (!Cueball) return;
    const Vector3 a = AimDirection();
    const Vector3 from = Cueball->position();
    // The sweep reaches a fifth further than the cloth's x scale; without a cloth it is 20.9 * 1.2
    // = 25.08.
    const float reach = (clothSpace ? clothSpace->lossyScale().x : 20.9f) * 1.2f;
    ThickMgr* thick = m_thick ? m_thick->GetComponent<ThickMgr>() : nullptr;
    auto showThick = [&](bool b) {
        if (thick)
            thick->Show(b);
        else if (m_thick)
            m_thick->SetActive(b);
    };

    auto hit = engine::physics::PhysicsScene::Get().World().SphereCast(from, cueBallRadius, a, reach,
                                                                       ballLayer | boardLayer, false);
    // With nothing hit, the ghost sits at the distance of the last hit, which this branch leaves
    // unchanged. A zero aim puts it on the cue ball itself.
    if (!hit || a.SqrMagnitude() == 0) {
        const Vector3 ghost = from + a * cueBallCheckBallDistance;
        if (ballChecker) ballChecker->SetPosition(ghost);
        SetLine(cueBallSimpleLine, {from, ghost});
        SetLine(reflectBallSimpleLine, {});
        SetLine(targetBallSimpleLine, {});
        showThick(false);
        return;
    }
    // The contact point lies on the swept sphere's surface; one radius back along the normal is
    // the ball's centre at the touch.
    const Vector3 ghost = hit->point + hit->normal * cueBallRadius;
    if (ballChecker) ballChecker->SetPosition(ghost);
    SetLine(cueBallSimpleLine, {from, ghost});
    const Vector3 n = Flat(hit->normal);

    engine::GameObject* go = engine::physics::PhysicsScene::ObjectOf(hit->collider);
    BallCollision* other = go ? go->GetComponent<BallCollision>() : nullptr;
    if (other) {
        // The tangent lies level, at right angles to the line of centres. For a level unit aim, x
        // is the signed sine of the cut angle: 0 for a full hit, close to 1 or -1 for a thin one.
        const Vector3 t = Vector3::Cross(Vector3::up(), n);
        const float x = Vector3::Dot(t, a);
        showThick(true);
        if (thick) {
            thick->SetSuguColor(iCueBallType);
            thick->SetJukGuColor(other->type, x, other->m_iColorBall);
        }
        // The sign picks the side of the tangent the aim leans to. With x = -0.5 the line runs
        // half of lineLength against t, and a full hit gives it no length.
        const float s = x < 0 ? -1.0f : 1.0f;
        SetLine(reflectBallSimpleLine, {ghost, ghost + t * (s * lineLength * std::min(std::fabs(x), 1.0f))});
        if (targetBallSimpleLine) {
            switch (other->type) {
                case 0:
                    targetBallSimpleLine->startColor = Rgba(222, 222, 222, 100);
                    break;
                case 1:
                    targetBallSimpleLine->startColor = Rgba(226, 253, 72, 100);
                    break;
                default:
                    targetBallSimpleLine->startColor = Rgba(255, 0, 0, 100);
                    break;
            }
            const Vector3 c = other->transform().position();
            Vector3 away = c - ghost;
            away = away.Magnitude() > 0.00001f ? away.Normalized() : Vector3{};
            targetBallSimpleLine->SetPositions({c, c + away * lineLength});
        }
    } else {
        // Mirrors the aim at the cushion: aim (0.6, 0, 0.8) on normal (0, 0, -1) has dot product
        // -0.8 and leaves as (0.6, 0, -0.8).
        SetLine(reflectBallSimpleLine, {ghost, ghost + (a - n * (2 * Vector3::Dot(a, n))) * lineLength});
        SetLine(targetBallSimpleLine, {});
        showThick(false);
    }
    // Kept for the branch above that finds no hit.
    cueBallCheckBallDistance = Vector3::Distance(from, ghost);
}
