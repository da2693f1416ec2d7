// What the match controller needs of a ball on the table. The ball component (BallCollision) provides
// it; the controller holds the four balls through this, so the match core does not depend on the ball
// physics that reports to it.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/physics/body.h"

class BallBody {
public:
    virtual ~BallBody() = default;

    virtual engine::GameObject& Object() = 0;
    virtual int Type() const = 0;
    virtual bool IsSleep() const = 0;  // at rest as far as the match is concerned
    virtual bool IsHit() const = 0;    // touched by the cue ball in this shot

    virtual engine::Vector3 Position() const = 0;
    virtual void SetPosition(engine::Vector3 world) = 0;
    virtual void SetKinematic(bool kinematic) = 0;
    virtual void SetTrail(bool on) = 0;
    virtual void ShowShadow(bool show) = 0;
    virtual void SetVisible(bool visible) = 0;  // the ball's mesh; the body stays in play
    // Zero linear and angular velocity and let the body sleep (the ball keeps its bSleep flag).
    virtual void Halt() = 0;

    virtual bool IsCueBall() const { return false; }
    // The ball's rigid body (placement by hand makes the others heavy and damped), or null.
    virtual engine::physics::Body* Rigid() { return nullptr; }

    virtual void SetBallScale() = 0;
    virtual void SetScaleNormal() {}                // back to the game scale after the grow skill
    virtual bool Growing() const { return false; }  // the grow skill holds the table until it is done
    virtual void InitBall() = 0;
    virtual void StopBall() = 0;

    // A contact the shooter's device recorded, replayed here: this ball met other (none: nothing), or
    // a cushion of the kind.
    virtual void ReplayHitBall(engine::Vector3 /*point*/, BallBody* /*other*/) {}
    virtual void ReplayCushion(int /*kind*/, engine::Vector3 /*point*/) {}
};
