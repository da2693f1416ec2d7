// The stroke's impulse, from the cue rig's pose: the direction of the stick with its vertical part at
// half weight (raising the cue drives the ball into the cloth with half weight), times the cue force.
#pragma once

#include "engine/core/math.h"

struct StrokeImpulse {
    engine::Vector3 force;  // the impulse
    engine::Vector3 point;  // where it is applied, in the world
};

// stickForward points from the ball back along the cue. Zero when the stick stands upright.
engine::Vector3 StrokeForce(engine::Vector3 stickForward, float cueforce);

// The same rig the cue controller builds, for tools and tests: the pivot at the ball's centre turned so
// that the cue aims along aimDeg (0 = +x, 90 = +z), the elevation in degrees, the spin lever (x right,
// y up, each -1..1) times the cue's spin scale.
struct CuePose {
    engine::Vector3 ballCentre{};
    float aimDeg = 0;
    float elevationDeg = 0;
    engine::Vector2 spin{};
    float cueSpin = 0.08f;  // m_fCueSpin of the default cue
};
StrokeImpulse StrokeFromPose(const CuePose& pose, float cueforce);
