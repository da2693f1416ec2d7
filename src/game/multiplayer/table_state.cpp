/*
 * Copies the cue rig and the balls into plain states and back, holding no state of its own.
 * Reading falls back to a default state when the cue or ball is absent, and writing then does
 * nothing. Incoming numbers pass Finite or Usable before they reach a transform or a body.
 */
#include "game/multiplayer/table_state.h"

#include <cmath>

#include "game/match/game_manager.h"
#include "game/physics/ball_collision.h"
#include "game/physics/cue_controller.h"

using engine::Quaternion;
using engine::Vector3;

namespace table_state {
namespace {

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A rotation from the other device: finite and not the zero quaternion.
bool Usable(Quaternion q) {
    // The squared length must exceed 1e-6, a length of about 0.001, so that Normalized has a real
    // direction to work on.
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 1e-6f;
}

BallCollision* BallOf(GameManager* gm, int i) {
    return gm ? dynamic_cast<BallCollision*>(gm->Ball(i)) : nullptr;
}

}  // namespace

CueState ReadCue() {
    CueState c;
    CueController* cue = CueController::Instance;
    if (!cue) return c;
    c.pos = cue->transform().localPosition();
    c.rotation = cue->transform().localRotation();
    if (cue->CueAngle) c.angle = cue->CueAngle->localRotation();
    if (cue->CueSpin) c.spin = cue->CueSpin->localPosition();
    if (cue->CueSlider) c.slider = cue->CueSlider->localPosition();
    return c;
}

// Each part is checked by itself, so a bad value costs that part and the rest of the cue still
// moves.
void WriteCue(const CueState& c) {
    CueController* cue = CueController::Instance;
    if (!cue) return;
    if (Finite(c.pos)) cue->transform().SetLocalPosition(c.pos);
    if (Usable(c.rotation)) cue->transform().SetLocalRotation(c.rotation.Normalized());
    if (cue->CueAngle && Usable(c.angle)) cue->CueAngle->SetLocalRotation(c.angle.Normalized());
    if (cue->CueSpin && Finite(c.spin)) cue->CueSpin->SetLocalPosition(c.spin);
    if (cue->CueSlider && Finite(c.slider)) cue->CueSlider->SetLocalPosition(c.slider);
}

BallState ReadBall(GameManager* gm, int i) {
    BallState s;
    BallCollision* b = BallOf(gm, i);
    if (!b) return s;
    s.euler = b->transform().localEulerAngles();
    // The physics body is the better source when there is one; without it the velocity keeps
    // BallState's default.
    if (const engine::physics::Body* body = b->body()) {
        s.pos = body->Position();
        s.rotation = body->Rotation();
        s.velocity = body->Velocity();
    } else {
        s.pos = b->Position();
        s.rotation = b->transform().rotation();
    }
    return s;
}

// The watcher's balls go where the record says, at its speed; its own physics carries them on until
// the next record.
void WriteBall(GameManager* gm, int i, const BallState& s) {
    BallCollision* b = BallOf(gm, i);
    // Position and velocity stand or fall together: one bad number in either drops the whole
    // state, while a bad rotation is left out alone.
    if (!b || !Finite(s.pos) || !Finite(s.velocity)) return;
    b->SetPosition(s.pos);
    if (engine::physics::Body* body = b->body()) {
        if (Usable(s.rotation)) body->SetRotation(s.rotation);
        body->SetVelocity(s.velocity);
    }
    // The transform is turned as well as the body, since ReadBall takes the Euler angles from it.
    if (Usable(s.rotation)) b->transform().SetRotation(s.rotation.Normalized());
}

}  // namespace table_state
