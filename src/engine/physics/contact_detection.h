// Closest features between a sphere and each shape, found analytically. Everything the solver and the
// queries need from geometry is here.
#pragma once

#include "engine/physics/shapes.h"

namespace engine::physics {

struct ContactGeometry {
    Vector3 normal;    // unit, from the other shape towards the sphere's centre
    Vector3 point;     // on the other shape's surface
    float separation;  // gap between the surfaces; negative when they overlap
};

ContactGeometry SphereVsSphere(const Sphere& a, const Sphere& b);
ContactGeometry SphereVsPlane(const Sphere& a, const Plane& b);
ContactGeometry SphereVsBox(const Sphere& a, const Box& b);

}  // namespace engine::physics
