// A small float canvas for drawing the game's textures in code: noise, discs, polygons, gradients.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

inline Rgba Hex(uint32_t rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
inline Rgba Mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Rgba Shade(Rgba c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}
inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float SmoothStep(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Tileable value noise in [0, 1]: `period` cells across the unit square, so it wraps at 1.
float Noise(float x, float y, int period, uint32_t seed);
// Sum of octaves of Noise, still tileable.
float Fbm(float x, float y, int period, int octaves, uint32_t seed);

class Canvas {
public:
    Canvas(int w, int h, Rgba fill = {0, 0, 0, 0});
    int width() const { return m_w; }
    int height() const { return m_h; }
    Rgba& At(int x, int y) { return m_px[static_cast<size_t>(y) * m_w + x]; }
    // Source-over blend of c with coverage `cover` at a pixel.
    void Blend(int x, int y, Rgba c, float cover);
    // Anti-aliased filled disc, centre and radius in pixels.
    void Disc(float cx, float cy, float radius, Rgba c);
    // Anti-aliased convex polygon, vertices in pixels, clockwise or not.
    void Polygon(const std::vector<std::pair<float, float>>& pts, Rgba c);
    bool SavePng(const std::string& path) const;

private:
    int m_w, m_h;
    std::vector<Rgba> m_px;
};

}  // namespace artgen
