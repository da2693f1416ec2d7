/*
 * Fills shapes into a pixel buffer in memory and writes the result as a PNG. Each shape is reduced
 * to a bounding box and a test that tells whether a point is inside; the circle goes through the
 * ellipse, and stars and lines become polygons. All of them end in FillShaded, which measures how
 * much of each pixel is covered and blends the colour over what is there, so the order of calls
 * decides what lies on top. The buffer holds colour already multiplied by alpha, and SavePng
 * undoes that before writing.
 */
#include "raster.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace uiart {

namespace {
// 4 by 4 gives 16 samples, so coverage moves in steps of 1/16. Raising it smooths edges further
// but the work grows with its square.
constexpr int kSub = 4;  // samples per pixel per axis
constexpr float kPi = 3.14159265f;
}  // namespace

// The explicit zeros matter: a default Rgba is opaque black, while a new picture must start fully
// transparent.
Raster::Raster(int width, int height)
    : m_w(width), m_h(height), m_px(static_cast<size_t>(width) * height, {0, 0, 0, 0}) {}

// Replaces the pixels rather than blending, and multiplies by alpha here because the buffer is
// kept that way.
void Raster::Clear(Rgba c) {
    for (auto& p : m_px) p = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

template <class Inside, class Colour>
void Raster::FillShaded(float x0, float y0, float x1, float y1, Inside inside, Colour colour) {
    // Clips the box to the picture, so shapes may hang over the edges. Nothing outside the box is
    // sampled, so the caller's box must enclose the whole shape.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0))),
        iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(m_w, static_cast<int>(std::ceil(x1))),
        iy1 = std::min(m_h, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            int hits = 0;
            // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on both axes.
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx)
                    if (inside(x + (sx + 0.5f) / kSub, y + (sy + 0.5f) / kSub)) ++hits;
            if (!hits) continue;
            // The colour is taken once, at the pixel's centre; only the coverage is sampled
            // finely.
            Rgba c = colour(x + 0.5f, y + 0.5f);
            // Coverage scales the alpha: an opaque shape hitting 8 of 16 samples gives a = 0.5, so
            // half of the old pixel remains. The shape's colour is not premultiplied, hence c.r *
            // a, while the stored d.r already is.
            float a = c.a * hits / (kSub * kSub);
            Rgba& d = m_px[static_cast<size_t>(y) * m_w + x];
            d = {c.r * a + d.r * (1 - a), c.g * a + d.g * (1 - a), c.b * a + d.b * (1 - a),
                 a + d.a * (1 - a)};
        }
}

template <class Inside>
void Raster::Fill(float x0, float y0, float x1, float y1, Inside inside, Rgba c) {
    FillShaded(x0, y0, x1, y1, inside, [c](float, float) { return c; });
}

void Raster::Rect(float x0, float y0, float x1, float y1, Rgba c) {
    Fill(
        x0, y0, x1, y1, [&](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, c);
}

namespace {
bool InRoundRect(float x, float y, float x0, float y0, float x1, float y1, float r) {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    // Moves the point to the nearest spot of the box shrunk by r. Away from the corners the
    // distance is then at most r; in a corner the spot is the centre of the corner's arc.
    float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}
}  // namespace

void Raster::RoundRect(float x0, float y0, float x1, float y1, float r, Rgba c) {
    Fill(
        x0, y0, x1, y1, [&](float x, float y) { return InRoundRect(x, y, x0, y0, x1, y1, r); }, c);
}

void Raster::RoundRectGradient(float x0, float y0, float x1, float y1, float r, Rgba top, Rgba bottom) {
    FillShaded(
        x0, y0, x1, y1, [&](float x, float y) { return InRoundRect(x, y, x0, y0, x1, y1, r); },
        [&](float, float y) {
            // The lower limit of 1 keeps a box of zero height from dividing by zero.
            float t = std::clamp((y - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f);
            return Rgba{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                        top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
        });
}

void Raster::Circle(float cx, float cy, float r, Rgba c) {
    Ellipse(cx, cy, r, r, c);
}

void Raster::Ellipse(float cx, float cy, float rx, float ry, Rgba c) {
    Fill(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [&](float x, float y) {
            float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1;
        },
        c);
}

void Raster::Ring(float cx, float cy, float r0, float r1, Rgba c) {
    Fill(
        cx - r1, cy - r1, cx + r1, cy + r1,
        [&](float x, float y) {
            // Compares squared distances, which avoids a square root for each sample.
            float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            return d >= r0 * r0 && d <= r1 * r1;
        },
        c);
}

void Raster::Polygon(const std::vector<P>& pts, Rgba c) {
    // Fewer than three points enclose no area. Leaving early also keeps size() - 1 below from
    // wrapping round on an empty list.
    if (pts.size() < 3) return;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const P& p : pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Even-odd rule.
    Fill(
        x0, y0, x1 + 1, y1 + 1,
        [&](float x, float y) {
            bool in = false;
            // j trails i and starts at the last point, so the closing edge is tested without
            // repeating the first point.
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const P &a = pts[i], &b = pts[j];
                // Flips for each edge crossed to the right of the sample. A level edge fails the
                // first test, so the division never sees zero.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
            }
            return in;
        },
        c);
}

void Raster::Star(float cx, float cy, float outer, float inner, Rgba c, int points, float turn) {
    std::vector<P> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between the outer and inner radius, starting straight up. With five
        // points they are 36 degrees apart.
        float a = (-90 + turn) * kPi / 180 + i * kPi / points;
        float r = i % 2 ? inner : outer;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    Polygon(pts, c);
}

void Raster::Line(P a, P b, float w, Rgba c) {
    float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    // A line without length has no direction, and dividing by len would fail.
    if (len <= 0) return;
    // Half the width, square to the line: from (22, 30) to (74, 30) at width 2 the corners lie at
    // y = 31 and 29. The ends are cut flat at a and b.
    float nx = -dy / len * w / 2, ny = dx / len * w / 2;
    Polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, c);
}

bool Raster::SavePng(const std::string& path) const {
    std::vector<unsigned char> bytes(m_px.size() * 4);
    for (size_t i = 0; i < m_px.size(); ++i) {
        const Rgba& p = m_px[i];
        float a = p.a;
        auto ch = [&](float v) { return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
        // PNG stores colour not multiplied by alpha, so it is divided out here; fully transparent
        // pixels become zero instead of dividing by zero.
        bytes[i * 4 + 0] = ch(a > 0 ? p.r / a : 0);
        bytes[i * 4 + 1] = ch(a > 0 ? p.g / a : 0);
        bytes[i * 4 + 2] = ch(a > 0 ? p.b / a : 0);
        bytes[i * 4 + 3] = ch(a);
    }
    return stbi_write_png(path.c_str(), m_w, m_h, 4, bytes.data(), m_w * 4) != 0;
}

bool Save(const Raster& r, const std::string& root, const std::string& assetPath) {
    std::filesystem::path file = std::filesystem::path(root) / (assetPath + ".png");
    std::error_code ec;
    // The error code keeps this from throwing on a file system error. It is not examined, because
    // a missing folder shows up as a failed write just below.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!r.SavePng(file.string())) {
        std::fprintf(stderr, "uiart: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

}  // namespace uiart
