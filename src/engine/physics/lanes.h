// Four bodies at once: one float per lane, each lane doing exactly the operations, in exactly the order,
// that the one-body code does, so that the numbers are the same bit for bit. Plain IEEE adds, multiplies,
// divisions and square roots are exact per lane; nothing is fused or reassociated. Branches become
// selects: both sides are worked out and each lane keeps the one its own test picks.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/core/math.h"

namespace engine::physics::lanes {

using F4 = float __attribute__((vector_size(16)));
using M4 = std::int32_t __attribute__((vector_size(16)));  // a test per lane: all ones or all zeros

inline F4 Splat(float x) {
    return F4{x, x, x, x};
}

inline F4 Sqrt(F4 x) {
#if defined(__SSE__)
    return _mm_sqrt_ps(x);
#else
    return F4{std::sqrt(x[0]), std::sqrt(x[1]), std::sqrt(x[2]), std::sqrt(x[3])};
#endif
}

// Each lane: m ? a : b.
inline F4 Select(M4 m, F4 a, F4 b) {
    return reinterpret_cast<F4>((m & reinterpret_cast<M4>(a)) | (~m & reinterpret_cast<M4>(b)));
}

// As the one-body code's a > b ? a : b and a < b ? a : b, NaNs and signed zeros alike.
inline F4 Max(F4 a, F4 b) {
    return Select(a > b, a, b);
}
inline F4 Min(F4 a, F4 b) {
    return Select(a < b, a, b);
}

// Three lanes' vectors: x, y and z of four bodies.
struct V3 {
    F4 x, y, z;
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(F4 s) const { return {x * s, y * s, z * s}; }
    F4 SqrMagnitude() const { return x * x + y * y + z * z; }
};

inline F4 Dot(const V3& a, const V3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline V3 Cross(const V3& a, const V3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline V3 Select(M4 m, const V3& a, const V3& b) {
    return {Select(m, a.x, b.x), Select(m, a.y, b.y), Select(m, a.z, b.z)};
}

// Gathered from and scattered to one Vector3 per lane.
inline V3 Load(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
    return {F4{a.x, b.x, c.x, d.x}, F4{a.y, b.y, c.y, d.y}, F4{a.z, b.z, c.z, d.z}};
}
inline Vector3 Lane(const V3& v, int i) {
    return {v.x[i], v.y[i], v.z[i]};
}

inline M4 Mask(bool a, bool b, bool c, bool d) {
    return M4{-static_cast<std::int32_t>(a), -static_cast<std::int32_t>(b), -static_cast<std::int32_t>(c),
              -static_cast<std::int32_t>(d)};
}

#if defined(__SSE__)
inline constexpr bool kFourWide = true;

// One bit per lane, lane 0 lowest.
inline int Bits(M4 m) {
    return _mm_movemask_ps(reinterpret_cast<__m128>(m));
}

// Four floats from each of four places, turned so that each result holds one float of every place: the
// x, y, z of four vectors and what follows each (w). Reads 16 bytes at every place, so a Vector3 read this
// way must have 4 more bytes of its object behind it.
struct Rows {
    V3 v;
    F4 w;
};
inline Rows LoadRows(const float* a, const float* b, const float* c, const float* d) {
    __m128 r0 = _mm_loadu_ps(a), r1 = _mm_loadu_ps(b), r2 = _mm_loadu_ps(c), r3 = _mm_loadu_ps(d);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    return {{r0, r1, r2}, r3};
}
// The way back, for the first n places; w goes back too, so give it what LoadRows read unless it changed.
inline void StoreRows(const Rows& rows, float* const* places, int n) {
    __m128 r0 = rows.v.x, r1 = rows.v.y, r2 = rows.v.z, r3 = rows.w;
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(places[0], r0);
    if (n > 1) _mm_storeu_ps(places[1], r1);
    if (n > 2) _mm_storeu_ps(places[2], r2);
    if (n > 3) _mm_storeu_ps(places[3], r3);
}
// Four floats in a row.
inline F4 LoadF4(const float* p) {
    return _mm_loadu_ps(p);
}
inline bool Any(M4 m) {
    return Bits(m) != 0;
}
#else
inline constexpr bool kFourWide = false;
#endif

}  // namespace engine::physics::lanes
