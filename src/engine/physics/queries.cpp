/*
 * Finds where a ray or a moving sphere first meets a sphere, plane or box, by solving for the
 * distance directly. A sweep is treated as a ray of the sphere's centre against the shape grown by
 * the radius. Boxes are handled in their own frame, and the result is turned back to world space
 * at the end. The hit is written only when the function returns true.
 */
#include "engine/physics/queries.h"

#include <cmath>

#include "engine/physics/contact_detection.h"

namespace engine::physics {

namespace {

// First entry of the ray into a ball around `centre`; false when the origin is inside or it misses.
bool EnterBall(Vector3 centre, float radius, Vector3 o, Vector3 d, float maxDistance, float& t) {
    // With d of unit length, the distance solves t^2 + 2bt + c = 0, and the smaller root is the
    // entry. From 5 away, straight at a ball of radius 1: b = -5, c = 24, disc = 1, t = 4.
    Vector3 m = o - centre;
    float b = Vector3::Dot(m, d);
    float c = m.SqrMagnitude() - radius * radius;
    // b >= 0 means the ray is not getting closer. An origin exactly on the surface and heading in
    // passes and gives distance 0.
    if (c < 0 || b >= 0) return false;
    float disc = b * b - c;
    if (disc < 0) return false;
    // Rounding can bring the root slightly below zero for an origin on the surface.
    t = std::fmax(0.0f, -b - std::sqrt(disc));
    return t <= maxDistance;
}

}  // namespace

bool RaySphere(const Sphere& s, Vector3 o, Vector3 d, float maxDistance, ShapeHit& hit) {
    float t;
    if (!EnterBall(s.centre, s.radius, o, d, maxDistance, t)) return false;
    hit.distance = t;
    hit.point = o + d * t;
    hit.normal = (hit.point - s.centre).Normalized();
    return true;
}

bool RayPlane(const Plane& p, Vector3 o, Vector3 d, float maxDistance, ShapeHit& hit) {
    float dist = p.SignedDistance(o);
    float denom = Vector3::Dot(p.normal, d);
    // Refuses a start behind the plane and a ray running along it or away, which also keeps the
    // division below from zero. At distance 2 with denom -0.5, t is 4.
    if (dist < 0 || denom >= 0) return false;
    float t = dist / -denom;
    if (t > maxDistance) return false;
    hit.distance = t;
    hit.point = o + d * t;
    hit.normal = p.normal;
    return true;
}

bool RayBox(const Box& b, Vector3 origin, Vector3 dir, float maxDistance, ShapeHit& hit) {
    const Vector3 o = b.ToLocal(origin);
    const Vector3 d = b.DirToLocal(dir);
    const Vector3 h = b.halfExtents;
    if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z) return false;
    // Starting tMax at maxDistance makes the interval test below enforce the length limit as well.
    float tMin = -INFINITY, tMax = maxDistance;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces is either outside them for good or not limited by
        // them.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
        // The entry is through the negative face unless the two distances have to be swapped.
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        // The ray is inside the box only once it has passed all entry faces, so the latest one
        // gives both distance and normal. For h = 1, o = -3, d = 1 the axis is entered at 2 and
        // left at 4.
        if (t1 > tMin) {
            tMin = t1;
            axis = i;
            sign = s;
        }
        tMax = std::fmin(tMax, t2);
        if (tMin > tMax) return false;
    }
    // No axis is set for a zero direction; a negative entry means the box is not ahead.
    if (axis < 0 || tMin < 0) return false;
    Vector3 n;
    n[axis] = sign;
    hit.distance = tMin;
    hit.point = origin + dir * tMin;
    hit.normal = b.DirToWorld(n);
    return true;
}

bool SweepSphere(const Sphere& s, Vector3 o, float radius, Vector3 d, float maxDistance, ShapeHit& hit) {
    float t;
    // The centres are then a sum of radii apart: two balls of radius 0.5 starting 3 apart touch
    // after 2.
    if (!EnterBall(s.centre, s.radius + radius, o, d, maxDistance, t)) return false;
    Vector3 c = o + d * t;
    hit.distance = t;
    hit.normal = (c - s.centre).Normalized();
    hit.point = s.centre + hit.normal * s.radius;
    return true;
}

bool SweepPlane(const Plane& p, Vector3 o, float radius, Vector3 d, float maxDistance, ShapeHit& hit) {
    // Measured from the sphere's nearest point, so a sphere that already cuts the plane counts as
    // behind it.
    float dist = p.SignedDistance(o) - radius;
    float denom = Vector3::Dot(p.normal, d);
    if (dist < 0 || denom >= 0) return false;
    float t = dist / -denom;
    if (t > maxDistance) return false;
    hit.distance = t;
    hit.normal = p.normal;
    hit.point = o + d * t - p.normal * radius;
    return true;
}

// The swept sphere's centre meets the box grown by the radius: six shifted faces, twelve edge cylinders
// and eight corner balls. The first of them along the ray is the hit.
bool SweepBox(const Box& b, Vector3 origin, float r, Vector3 dir, float maxDistance, ShapeHit& hit) {
    // Must come first: the edge and corner normals below divide by r.
    if (r <= 0) return RayBox(b, origin, dir, maxDistance, hit);
    if (SphereVsBox({origin, r}, b).separation < 0) return false;
    const Vector3 o = b.ToLocal(origin);
    const Vector3 d = b.DirToLocal(dir);
    const Vector3 h = b.halfExtents;
    float best = maxDistance;
    bool found = false;
    Vector3 bestNormal, bestPoint;
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3, k = (i + 2) % 3;
        for (float s : {-1.0f, 1.0f}) {
            // Only a face that the motion runs against can be entered.
            if (d[i] * s >= 0) continue;
            float t = (s * (h[i] + r) - o[i]) / d[i];
            if (t < 0 || t > best) continue;
            Vector3 p = o + d * t;
            // Past the face's own rectangle the grown box is rounded, and the edges and corners
            // decide.
            if (std::fabs(p[j]) > h[j] || std::fabs(p[k]) > h[k]) continue;
            best = t;
            found = true;
            bestNormal = {};
            bestNormal[i] = s;
            bestPoint = p - bestNormal * r;
        }
        // Edges running along axis i.
        float a = d[j] * d[j] + d[k] * d[k];
        // Motion along the edge cannot meet its side, only the corner balls at its ends. Otherwise
        // a is not 1, as d is cut down to two axes, and stays in the quadratic.
        if (a < 1e-12f) continue;
        for (float sj : {-1.0f, 1.0f}) {
            for (float sk : {-1.0f, 1.0f}) {
                float qj = o[j] - sj * h[j], qk = o[k] - sk * h[k];
                float bb = qj * d[j] + qk * d[k];
                float c = qj * qj + qk * qk - r * r;
                if (c < 0 || bb >= 0) continue;
                float disc = bb * bb - a * c;
                if (disc < 0) continue;
                float t = (-bb - std::sqrt(disc)) / a;
                if (t < 0 || t > best) continue;
                Vector3 p = o + d * t;
                // The cylinder is endless; beyond the edge's ends the corner balls take over.
                if (std::fabs(p[i]) > h[i]) continue;
                Vector3 e = p;
                e[j] = sj * h[j];
                e[k] = sk * h[k];
                best = t;
                found = true;
                bestNormal = (p - e) / r;
                bestPoint = e;
            }
        }
    }
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit picks the sign of one axis: corner 5 (binary 101) is +x, -y, +z.
        Vector3 c{corner & 1 ? h.x : -h.x, corner & 2 ? h.y : -h.y, corner & 4 ? h.z : -h.z};
        float t;
        // Passing best as the limit drops any corner met later than the hit found so far.
        if (!EnterBall(c, r, o, d, best, t)) continue;
        best = t;
        found = true;
        bestNormal = (o + d * t - c) / r;
        bestPoint = c;
    }
    if (!found) return false;
    hit.distance = best;
    hit.normal = b.DirToWorld(bestNormal).Normalized();
    hit.point = b.ToWorld(bestPoint);
    return true;
}

}  // namespace engine::physics
