/*
 * Clamps the sphere's centre to the box in the box's own frame. Outside, the offset from the
 * clamped point gives normal and gap; inside or on the surface that offset vanishes, so the
 * nearest face decides.
 */
#include "engine/physics/contact_detection.h"

#include <cmath>

namespace engine::physics {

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
    // To clear the face the sphere must travel the depth plus its radius: centre at 0.8, half
    // extent 1, radius 0.5 gives -0.7.
    g.separation = -depth - a.radius;
    return g;
}

}  // namespace engine::physics
