// Closest features between a sphere and each shape, found analytically. Everything the solver and the
// queries need from geometry is here.
#pragma once

#include <cmath>

#include "engine/physics/shapes.h"

namespace engine::physics {

struct ContactGeometry {
    Vector3 normal;    // unit, from the other shape towards the sphere's centre
    Vector3 point;     // on the other shape's surface
    float separation;  // gap between the surfaces; negative when they overlap
};

// Inline: every ball meets the cloth and often another ball on every step.
inline ContactGeometry SphereVsSphere(const Sphere& a, const Sphere& b) {
    Vector3 d = a.centre - b.centre;
    float dist2 = d.SqrMagnitude();
    ContactGeometry g;
    if (dist2 > 1e-24f) {
        float dist = std::sqrt(dist2);
        g.normal = d / dist;
        g.separation = dist - a.radius - b.radius;
    } else {
        g.normal = Vector3::up();  // concentric: any direction separates them
        g.separation = -a.radius - b.radius;
    }
    g.point = b.centre + g.normal * b.radius;
    return g;
}

inline ContactGeometry SphereVsPlane(const Sphere& a, const Plane& b) {
    float d = b.SignedDistance(a.centre);
    return {b.normal, a.centre - b.normal * d, d - a.radius};
}

ContactGeometry SphereVsBox(const Sphere& a, const Box& b);

}  // namespace engine::physics
