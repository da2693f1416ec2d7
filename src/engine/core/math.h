// Vectors, quaternions and colours in the conventions the game is written in: y up, +z forward,
// +x right, angles in degrees at the API, Euler order z then x then y.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Far below the rounding step of ordinary values: 1 + Epsilon is still 1. Approximately uses its
// own, much larger tolerance.
inline constexpr float Epsilon = 1.17549435e-38f;

// NaN fails both comparisons and passes through unchanged.
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
// Chosen when all arguments are int. Mixing int and float arguments makes the call ambiguous, so
// convert them first.
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
// A t outside 0 to 1 stops at an end: Lerp(10, 20, 1.5) gives 20, where LerpUnclamped gives 25.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Also works for a descending range: from 10 to 0, the value 7.5 gives 0.25. Equal ends return 0
// instead of dividing by zero.
inline float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// The tolerance grows with the larger value but never falls below 1e-6: around 1000 it is 0.001,
// while for values under 1 it is the fixed 1e-6.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// The shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// length must not be zero, since t is divided by it.
float Repeat(float t, float length);
// Made for repeated calls, feeding each result back in as current until it equals target.
float MoveTowards(float current, float target, float maxDelta);
}  // namespace Mathf

// A plain value that starts at zero; operators return new vectors and the compound forms change
// this one.
struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison without tolerance, so equal-looking results of different arithmetic may
    // compare unequal.
    bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Skips the square root; compare it with a squared limit, such as 25 for a distance of 5.
    float SqrMagnitude() const { return x * x + y * y; }
    // (3, 4) becomes (0.6, 0.8). Vectors of length 1e-5 or less become zero, so the result isn't
    // guaranteed to have length 1.
    Vector2 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Vector2{};
    }
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
};
// Lets the scalar stand on the left as well, which a member operator cannot do.
inline Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // Deliberately implicit: a Vector2 can be passed where a Vector3 is expected, with z = 0. The
    // way back is explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    bool operator==(const Vector3&) const = default;
    // Any index other than 0 or 1 selects z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    explicit operator Vector2() const { return {x, y}; }

    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    // Uses the same 1e-5 cutoff as Vector2; callers detect a missing direction by testing the
    // result for zero length.
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? *this / m : Vector3{};
    }
    // Changes this vector in place, whereas Normalized leaves it alone and returns a copy.
    void Normalize() { *this = Normalized(); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments flips the sign. In these axes up x forward is right
    // and right x up is forward, which LookRotation builds on.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Multiplies component by component; there is no operator* for two vectors, so this and Dot
    // have to be named.
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    // The normal must have unit length, or the factor 2 no longer mirrors. (1, -1, 0) against up
    // has dot -1 and becomes (1, 1, 0).
    static Vector3 Reflect(Vector3 dir, Vector3 normal) { return dir - normal * (2.0f * Dot(dir, normal)); }
    // Unsigned angle between two directions in degrees.
    static float Angle(Vector3 from, Vector3 to);
    // Signed angle around an axis in degrees.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);
    // Only shortens: vectors already within maxLength come back unchanged.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
};
inline Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

// Represents a rotation when its length is 1; the default is identity, not all zeros. The
// constructor stores components as given, without normalizing.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // Degrees; applied around z, then x, then y.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    // Takes the vector's components as degrees around x, y and z, in the form EulerAngles returns
    // them.
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quaternion AngleAxis(float deg, Vector3 axis);
    // Rotation whose +z looks along forward with +y as close to up as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    // Negating x, y and z inverts a unit quaternion only; for other lengths the result would also
    // need dividing by the squared length.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    // For unit quaternions this is the cosine of half the angle between them, up to sign, which is
    // why Angle doubles its acos.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Angle(Quaternion a, Quaternion b);

    // Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;
    // Removes the length drift that rounding builds up over long chains of products. A near-zero
    // quaternion becomes identity.
    Quaternion Normalized() const;

    // a * b rotates by b first and then by a, so the operands can't be swapped in general.
    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;
    // Compares components exactly, so q and -q are unequal although they rotate alike; Angle
    // treats them as the same.
    bool operator==(const Quaternion&) const = default;
};

// Channels are floats with 1 as full intensity, and alpha defaults to opaque. Nothing clamps them.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // Alpha takes part in the arithmetic too: adding two opaque colours gives alpha 2, and scaling
    // by 0.5 also halves alpha.
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Tints channel by channel; white leaves the other colour unchanged.
    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;
    static Color Lerp(Color a, Color b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    // From 8-bit channels.
    static constexpr Color Bytes(int r, int g, int b, int a = 255) {
        // 255 maps to exactly 1. Inputs outside 0 to 255 are not clamped and give channels outside
        // 0 to 1.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Equal to Bytes(255, 235, 4), so it differs from a pure (1, 1, 0).
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

// Column-major 4x4 matrix (m[col][row]), as OpenGL takes it.
struct Matrix4 {
    // Starts as identity, and Orthographic relies on that for the cells it doesn't set. Each inner
    // brace is a column, so the translation sits in m[3][0] to m[3][2].
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Matrix4 Identity() { return {}; }
    static Matrix4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    Matrix4 operator*(const Matrix4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;  // with perspective divide
    // Ignores the bottom row and skips the divide, which suits matrices from TRS but not
    // perspective projections.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // Leaves out the translation, for directions and offsets. Scale still applies, so a unit
    // vector may not stay one.
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4 Inverse() const;
    // Points at 16 consecutive floats, column after column, inside this object; the pointer is
    // valid only as long as the matrix exists.
    const float* Data() const { return &m[0][0]; }
};

}  // namespace engine
