// The three shapes the table is made of, in world space. Balls are spheres; the cloth is a plane; cushions
// and rails are boxes, which may be turned.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine::physics {

enum class ShapeType : std::uint8_t { Sphere, Plane, Box };

struct Sphere {
    Vector3 centre;
    float radius = 0.5f;
};

// The solid half-space behind the plane: points x with Dot(normal, x) <= offset are inside.
struct Plane {
    Vector3 normal{0, 1, 0};
    float offset = 0;
    float SignedDistance(Vector3 p) const { return Vector3::Dot(normal, p) - offset; }
};

struct Box {
    Vector3 centre;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};
    Quaternion rotation;
    Quaternion inverse;  // kept with rotation, so that the hot loop never inverts
    bool axisAligned = true;

    void SetRotation(Quaternion q) {
        rotation = q.Normalized();
        inverse = Quaternion::Inverse(rotation);
        axisAligned = rotation.x == 0 && rotation.y == 0 && rotation.z == 0;
    }
    Vector3 ToLocal(Vector3 p) const { return axisAligned ? p - centre : inverse * (p - centre); }
    Vector3 DirToLocal(Vector3 d) const { return axisAligned ? d : inverse * d; }
    Vector3 ToWorld(Vector3 p) const { return axisAligned ? p + centre : rotation * p + centre; }
    Vector3 DirToWorld(Vector3 d) const { return axisAligned ? d : rotation * d; }
};

}  // namespace engine::physics
