#include "engine/physics/contact_detection.h"

#include <cmath>

namespace engine::physics {

ContactGeometry SphereVsSphere(const Sphere& a, const Sphere& b) {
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

ContactGeometry SphereVsPlane(const Sphere& a, const Plane& b) {
    float d = b.SignedDistance(a.centre);
    return {b.normal, a.centre - b.normal * d, d - a.radius};
}

ContactGeometry SphereVsBox(const Sphere& a, const Box& b) {
    const Vector3 p = b.ToLocal(a.centre);
    const Vector3 h = b.halfExtents;
    const Vector3 q{std::fmax(-h.x, std::fmin(p.x, h.x)), std::fmax(-h.y, std::fmin(p.y, h.y)),
                    std::fmax(-h.z, std::fmin(p.z, h.z))};
    ContactGeometry g;
    Vector3 d = p - q;
    float dist2 = d.SqrMagnitude();
    if (dist2 > 1e-24f) {
        float dist = std::sqrt(dist2);
        g.normal = b.DirToWorld(d / dist);
        g.point = b.ToWorld(q);
        g.separation = dist - a.radius;
        return g;
    }
    // Centre inside: leave through the nearest face.
    int axis = 0;
    float depth = h.x - std::fabs(p.x);
    for (int i = 1; i < 3; ++i) {
        float di = h[i] - std::fabs(p[i]);
        if (di < depth) {
            depth = di;
            axis = i;
        }
    }
    Vector3 n;
    n[axis] = p[axis] >= 0 ? 1.0f : -1.0f;
    Vector3 onFace = p;
    onFace[axis] = n[axis] * h[axis];
    g.normal = b.DirToWorld(n);
    g.point = b.ToWorld(onFace);
    g.separation = -depth - a.radius;
    return g;
}

}  // namespace engine::physics
