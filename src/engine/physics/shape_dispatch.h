// A collider's shape met by a sphere, a sweep or a ray, whatever its type: the contact search and the
// world's queries both go through here.
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/contact_detection.h"
#include "engine/physics/queries.h"

namespace engine::physics {

// Box shares its branch with default, so every path returns a result; a new shape type without a
// case of its own would be read through GetBox.
inline ContactGeometry SphereVsCollider(const Sphere& s, const Collider& other) {
    switch (other.Type()) {
        case ShapeType::Sphere:
            return SphereVsSphere(s, other.GetSphere());
        case ShapeType::Plane:
            return SphereVsPlane(s, other.GetPlane());
        case ShapeType::Box:
        default:
            return SphereVsBox(s, other.GetBox());
    }
}

// SphereCast calls this for radii above 0, with dir of unit length and the nearest hit's distance
// so far as maxDistance, so later colliders are searched only up to that hit. It reads hit only
// when the result is true.
inline bool SweepCollider(const Collider& target, Vector3 origin, float radius, Vector3 dir,
                          float maxDistance, ShapeHit& hit) {
    switch (target.Type()) {
        case ShapeType::Sphere:
            return SweepSphere(target.GetSphere(), origin, radius, dir, maxDistance, hit);
        case ShapeType::Plane:
            return SweepPlane(target.GetPlane(), origin, radius, dir, maxDistance, hit);
        case ShapeType::Box:
        default:
            return SweepBox(target.GetBox(), origin, radius, dir, maxDistance, hit);
    }
}

// Serves radius 0: Raycast is a SphereCast of radius 0, which comes here instead of sweeping a
// sphere of no size.
inline bool RayCollider(const Collider& target, Vector3 origin, Vector3 dir, float maxDistance,
                        ShapeHit& hit) {
    switch (target.Type()) {
        case ShapeType::Sphere:
            return RaySphere(target.GetSphere(), origin, dir, maxDistance, hit);
        case ShapeType::Plane:
            return RayPlane(target.GetPlane(), origin, dir, maxDistance, hit);
        case ShapeType::Box:
        default:
            return RayBox(target.GetBox(), origin, dir, maxDistance, hit);
    }
}

}  // namespace engine::physics
