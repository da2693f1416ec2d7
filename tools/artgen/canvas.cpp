/*
 * Draws textures on a grid of float pixels and writes them as PNG. Noise interpolates hashed
 * lattice values, and Fbm layers it at doubling frequencies; both repeat across the unit square.
 * Disc and Polygon turn the distance from a pixel's centre to the shape's edge into a coverage,
 * which Blend composites onto the stored pixel. Colours keep straight alpha throughout, and values
 * are clamped to bytes only in SavePng.
 */
#include "canvas.h"

#include <stb_image_write.h>

#include <algorithm>

namespace artgen {

namespace {
// Unsigned arithmetic wraps by definition, so the same cell and seed give the same value on every
// run.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// The second modulo handles negative cells: with period 8, x = -1 becomes 7 and x = 8 becomes 0.
// That wrap makes opposite edges match. The period must not be 0.
float Lattice(int x, int y, int period, uint32_t seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return (Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 0xffffff) / float(0xffffff);
}
}  // namespace

float Noise(float x, float y, int period, uint32_t seed) {
    float fx = x * period, fy = y * period;
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    float tx = fx - ix, ty = fy - iy;
    // Easing the weights makes the slope zero at cell borders, which hides the grid that plain
    // linear blending would show.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = Lattice(ix, iy, period, seed), b = Lattice(ix + 1, iy, period, seed);
    float c = Lattice(ix, iy + 1, period, seed), d = Lattice(ix + 1, iy + 1, period, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Doubling the period keeps each octave tileable, and the changed seed stops octaves from
// repeating one pattern. Three octaves weigh 0.5 + 0.25 + 0.125 = 0.875, and dividing by that
// restores the 0 to 1 range. At least one octave is needed, or this divides 0 by 0.
float Fbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += Noise(x, y, period << o, seed + o * 101) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    return sum / norm;
}

Canvas::Canvas(int w, int h, Rgba fill) : m_w(w), m_h(h), m_px(static_cast<size_t>(w) * h, fill) {}

void Canvas::Blend(int x, int y, Rgba c, float cover) {
    // Pixels off the canvas are dropped here, so shapes may overlap its edges.
    if (x < 0 || y < 0 || x >= m_w || y >= m_h || cover <= 0) return;
    Rgba& d = At(x, y);
    float a = Clamp01(c.a * cover);
    float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    // Dividing by outA keeps the colour unmultiplied: half-covered white on a clear pixel stays
    // white with alpha 0.5. The old d.a is needed in all three lines, so it is replaced last.
    d.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    d.a = outA;
}

void Canvas::Disc(float cx, float cy, float radius, Rgba c) {
    int x0 = static_cast<int>(cx - radius - 2), x1 = static_cast<int>(cx + radius + 2);
    int y0 = static_cast<int>(cy - radius - 2), y1 = static_cast<int>(cy + radius + 2);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage falls over one pixel: with radius 10, a centre 9.5 away gets 1, 10 gets 0.5
            // and 10.5 gets 0.
            Blend(x, y, c, Clamp01(radius - d + 0.5f));
        }
}

void Canvas::Polygon(const std::vector<std::pair<float, float>>& pts, Rgba c) {
    if (pts.size() < 3) return;
    float minX = pts[0].first, maxX = minX, minY = pts[0].second, maxY = minY;
    for (auto [x, y] : pts) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Signed distance to a convex polygon: the largest distance outside any edge.
    float area = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        auto [ax, ay] = pts[i];
        auto [bx, by] = pts[(i + 1) % pts.size()];
        area += ax * by - bx * ay;
    }
    // The sum is twice the signed area; its sign tells the winding, so that outside distances come
    // out positive for either vertex order.
    float sign = area > 0 ? 1.0f : -1.0f;
    for (int y = static_cast<int>(minY) - 1; y <= static_cast<int>(maxY) + 1; ++y)
        for (int x = static_cast<int>(minX) - 1; x <= static_cast<int>(maxX) + 1; ++x) {
            float px = x + 0.5f, py = y + 0.5f, dist = -1e9f;
            for (size_t i = 0; i < pts.size(); ++i) {
                auto [ax, ay] = pts[i];
                auto [bx, by] = pts[(i + 1) % pts.size()];
                float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
                float outside = sign * ((px - ax) * ey - (py - ay) * ex) / len;
                dist = std::max(dist, outside);
            }
            Blend(x, y, c, Clamp01(0.5f - dist));
        }
}

bool Canvas::SavePng(const std::string& path) const {
    std::vector<uint8_t> bytes(m_px.size() * 4);
    for (size_t i = 0; i < m_px.size(); ++i) {
        const Rgba& p = m_px[i];
        bytes[i * 4] = static_cast<uint8_t>(std::lround(Clamp01(p.r) * 255));
        bytes[i * 4 + 1] = static_cast<uint8_t>(std::lround(Clamp01(p.g) * 255));
        bytes[i * 4 + 2] = static_cast<uint8_t>(std::lround(Clamp01(p.b) * 255));
        bytes[i * 4 + 3] = static_cast<uint8_t>(std::lround(Clamp01(p.a) * 255));
    }
    return stbi_write_png(path.c_str(), m_w, m_h, 4, bytes.data(), m_w * 4) != 0;
}

}  // namespace artgen
