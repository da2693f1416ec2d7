/*
 * Implements the engine's scalar, vector, quaternion and matrix arithmetic as functions that keep
 * no state between calls. Angles come in and go out in degrees and become radians only around the
 * trigonometric calls. Rotations are built as quaternions, and Matrix4::TRS turns one into matrix
 * columns by rotating the scaled axes. Several functions test for near-zero lengths first and
 * return a fixed fallback, such as identity or the zero vector, instead of dividing. Arguments of
 * acos and asin are clamped, because rounding just past 1 would give NaN.
 */
#include "engine/core/math.h"

namespace engine {

// Flooring rather than truncating makes negative input wrap upward: -30 with length 360 has floor
// -1, giving 330. The clamp absorbs rounding error at the ends, so the result can equal length
// itself.
float Mathf::Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::DeltaAngle(float current, float target) {
    // From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it wraps to 340 and
    // becomes -20 below.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Returning target itself prevents overshoot and makes the arrival exact, so callers can
    // compare with ==. A negative maxDelta moves away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 Vector3::Project(Vector3 v, Vector3 n) {
    float d = Dot(n, n);
    // A near-zero n gives the zero vector, which makes ProjectOnPlane return v unchanged.
    // Otherwise n may have any length, since dividing by d cancels it.
    if (d < 1e-12f) return {};
    return n * (Dot(v, n) / d);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) {
    return v - Project(v, n);
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float d = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN.
    float c = Mathf::Clamp(Dot(from, to) / d, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    // The cross product points along axis for a positive turn: forward to right around up gives
    // +90. A zero s, as with opposite vectors, keeps the positive sign.
    float s = Dot(axis, Cross(from, to));
    return s < 0 ? -a : a;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.Magnitude();
    // The second test matters when maxDelta is negative: without it, equal points would divide by
    // zero.
    if (m <= maxDelta || m < 1e-9f) return target;
    return current + d / m * maxDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    float m = v.Magnitude();
    // The m > 0 test keeps a zero vector from being divided by its own length if maxLength is
    // negative.
    return m > maxLength && m > 0 ? v * (maxLength / m) : v;
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    // A quaternion stores half the angle, so 90 degrees gives sin and cos of 45.
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts on a vector first, so the product is written in reverse of the
    // order in which the turns apply.
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
           AngleAxis(zDeg, Vector3::forward());
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    // Sharing t between both terms needs just two cross products. The formula is a pure rotation
    // for unit quaternions only, and nothing here normalizes.
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

static float Wrap360(float deg) {
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 in the next step.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative such as -0.000001 plus 360 rounds to exactly 360, which must become 0 to
    // stay in the half-open range.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    // Rotation matrix of R = Ry * Rx * Rz; m12 = -sin(x).
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    // Near 90 degrees of pitch cos(x) approaches zero, and both arguments of each atan2 below
    // shrink with it, leaving mostly rounding noise. Away from there the common factor cos(x)
    // cancels.
    if (std::fabs(sx) < 0.99999f) {
        ex = std::asin(sx);
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: put everything into y.
        ex = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        float m01 = 2.0f * (q.x * q.y - q.w * q.z);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-m01 * (sx > 0 ? 1.0f : -1.0f), m00);
        ez = 0;
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    // Normalized returns zero for very short input, so a missing direction ends here.
    if (f.SqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f) {
        // forward parallel to up: pick any right vector
        r = Vector3::Cross(std::fabs(f.x) < 0.9f ? Vector3::right() : Vector3::forward(), f);
        // Crossing again leaves the picked axis with its part along f removed. For forward equal
        // to up, r becomes +x. A zero up vector also takes this path.
        r = Vector3::Cross(f, r);
    }
    r = r.Normalized();
    // f and r are perpendicular unit vectors, so u already has unit length.
    Vector3 u = Vector3::Cross(f, r);
    // Columns: r, u, f
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quaternion q;
    // The trace equals 4w² - 1, so s is 4w here. The other branches divide by four times the
    // largest of x, y and z, keeping s well away from zero. Looking along -z gives trace -1, takes
    // the m11 branch with s = 4 and yields (0, 1, 0, 0).
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // Opposite vectors have a vanishing cross product, so a perpendicular axis is chosen instead;
    // up replaces right when a lies along x.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The parts have lengths sin and 1 + cos of the angle, whose ratio is the tangent of half of
    // it, so normalizing is enough. A zero input vector gives identity.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float c = Dot(a, b);
    // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
    if (c < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        c = -c;
    }
    // For nearly equal rotations sin(th) approaches zero and the weights below would lose
    // precision, so a normalized straight blend is used.
    if (c > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .Normalized();
    }
    float th = std::acos(c);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal. The cutoff below reports turns under about 0.16
    // degrees as exactly 0.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Matrix4 Matrix4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4 r;
    // Each column is where a scaled unit axis lands, so a point is scaled, then rotated, then
    // moved by t.
    Vector3 cx = q * Vector3{s.x, 0, 0};
    Vector3 cy = q * Vector3{0, s.y, 0};
    Vector3 cz = q * Vector3{0, 0, s.z};
    r.m[0][0] = cx.x;
    r.m[0][1] = cx.y;
    r.m[0][2] = cx.z;
    r.m[0][3] = 0;
    r.m[1][0] = cy.x;
    r.m[1][1] = cy.y;
    r.m[1][2] = cy.z;
    r.m[1][3] = 0;
    r.m[2][0] = cz.x;
    r.m[2][1] = cz.y;
    r.m[2][2] = cz.z;
    r.m[2][3] = 0;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    r.m[3][3] = 1;
    return r;
}

Matrix4 Matrix4::Perspective(float fovYDeg, float aspect, float n, float f) {
    Matrix4 r;
    float c = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
    r.m[0][0] = c / aspect;
    r.m[1][1] = c;
    r.m[2][2] = -(f + n) / (f - n);
    // Puts -z into w, so the later divide shrinks distant points. View space looks along -z: z =
    // -n maps to depth -1 and z = -f to +1.
    r.m[2][3] = -1;
    r.m[3][2] = -2 * f * n / (f - n);
    // Clears the 1 left by the identity default, which would otherwise be added to w.
    r.m[3][3] = 0;
    return r;
}

Matrix4 Matrix4::Orthographic(float l, float rt, float b, float t, float n, float f) {
    Matrix4 r;
    // Maps l to -1 and rt to +1: with 0 and 800, x = 200 becomes -0.5. Cells not assigned keep
    // their identity values.
    r.m[0][0] = 2 / (rt - l);
    r.m[1][1] = 2 / (t - b);
    r.m[2][2] = -2 / (f - n);
    r.m[3][0] = -(rt + l) / (rt - l);
    r.m[3][1] = -(t + b) / (t - b);
    r.m[3][2] = -(f + n) / (f - n);
    return r;
}

// The product applies o first, then this matrix.
Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int rw = 0; rw < 4; ++rw) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k][rw] * o.m[c][k];
            r.m[c][rw] = s;
        }
    return r;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
    float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
    float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
    float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
    // A point with w near zero has no finite projection and is returned undivided.
    if (std::fabs(w) > 1e-12f) return {x / w, y / w, z / w};
    return {x, y, z};
}

Vector3 Matrix4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4 Matrix4::Inverse() const {
    // Gauss-Jordan on a copy; returns identity for a singular matrix.
    float a[4][8];
    for (int r = 0; r < 4; ++r) {
        // Swaps the indices so that a is row by column, with the identity to its right; the final
        // loop swaps them back.
        for (int c = 0; c < 4; ++c) a[r][c] = m[c][r];
        for (int c = 0; c < 4; ++c) a[r][4 + c] = r == c ? 1.0f : 0.0f;
    }
    for (int c = 0; c < 4; ++c) {
        int piv = c;
        // Taking the largest remaining entry as pivot limits rounding error and handles a zero on
        // the diagonal.
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
        if (std::fabs(a[piv][c]) < 1e-12f) return Identity();
        if (piv != c)
            for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[piv][k]);
        float inv = 1.0f / a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            // Copied first, because the loop below overwrites a[r][c] with zero.
            float f = a[r][c];
            if (f == 0) continue;
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[c][r] = a[r][4 + c];
    return out;
}

}  // namespace engine
