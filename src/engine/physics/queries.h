// Rays and sphere sweeps against single shapes. A shape that already holds the ray's origin, or that the
// swept sphere overlaps at its start, is not hit: the aim guide sweeps from inside the cue ball's own
// neighbourhood and must see only what lies ahead.
#pragma once

#include "engine/physics/shapes.h"

namespace engine::physics {

struct ShapeHit {
    float distance = 0;  // along the unit direction, of the ray's origin or the sphere's centre
    Vector3 point;       // on the hit shape's surface
    Vector3 normal;      // unit, from the hit surface towards the ray (for a sweep: the sphere's centre)
};

// dir must be of unit length.
bool RaySphere(const Sphere& s, Vector3 origin, Vector3 dir, float maxDistance, ShapeHit& hit);
bool RayPlane(const Plane& p, Vector3 origin, Vector3 dir, float maxDistance, ShapeHit& hit);
bool RayBox(const Box& b, Vector3 origin, Vector3 dir, float maxDistance, ShapeHit& hit);

bool SweepSphere(const Sphere& s, Vector3 origin, float radius, Vector3 dir, float maxDistance,
                 ShapeHit& hit);
bool SweepPlane(const Plane& p, Vector3 origin, float radius, Vector3 dir, float maxDistance, ShapeHit& hit);
bool SweepBox(const Box& b, Vector3 origin, float radius, Vector3 dir, float maxDistance, ShapeHit& hit);

}  // namespace engine::physics
