/*
 * Cuts a UI picture into convex polygons and turns polygons into screen triangles. ImagePolygons
 * works in the element's own space and picks the shape by image type: a stretched or fitted quad,
 * a nine-piece grid, or the filled part. Emit then transforms one polygon, clips it and appends it
 * to a mesh as a triangle fan, which is right only for convex polygons. No state is kept between
 * calls.
 */
#include "engine/ui/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace engine::UiGeometry {

namespace {

// The rectangle's corners with the given span of the picture.
Polygon Quad(const Rect& r, float u0, float v0, float u1, float v1) {
    // Corners run counter-clockwise from the bottom left with v growing upwards, so index 2 is the
    // top right.
    return {{{r.xMin(), r.yMin()}, {u0, v0}},
            {{r.xMax(), r.yMin()}, {u1, v0}},
            {{r.xMax(), r.yMax()}, {u1, v1}},
            {{r.xMin(), r.yMax()}, {u0, v1}}};
}

// Radial fill: a fan from the centre, clockwise (or not) from the origin side.
std::vector<Polygon> Radial(const Rect& r, float amount, int origin, bool clockwise) {
    std::vector<Polygon> out;
    if (amount <= 0) return out;
    if (amount >= 1) return {Quad(r, 0, 0, 1, 1)};
    float hw = r.width / 2, hh = r.height / 2;
    // An empty rectangle would divide by zero when the texture coordinates are worked out below.
    if (hw <= 0 || hh <= 0) return out;
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left, as angles
    float start = kStart[std::clamp(origin, 0, 3)] * Mathf::Deg2Rad;
    // Angles grow counter-clockwise, so a clockwise sweep is negative: a quarter turn is -pi/2.
    float sweep = amount * 2 * Mathf::PI * (clockwise ? -1.0f : 1.0f);
    // Angles where the ray meets a corner: the boundary bends there.
    std::vector<float> angles{0};
    // Taken from the half extents, because the corners of an oblong rectangle aren't at 45
    // degrees: for 200 x 100 the first is at about 26.6.
    float corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)};
    for (float c : corners) {
        float d = c - start;
        // Distance from the start in the sweep's direction, in [0, 2pi).
        float along = clockwise ? -d : d;
        along = std::fmod(std::fmod(along, 2 * Mathf::PI) + 2 * Mathf::PI, 2 * Mathf::PI);
        // Corners exactly at either end are left out, as the ends are in the list already. For 200
        // x 100, half filled clockwise from the top, the angles in degrees become 0, -63.4, -116.6
        // and -180, which makes three triangles.
        if (along > 0 && along < std::abs(sweep)) angles.push_back(clockwise ? -along : along);
    }
    angles.push_back(sweep);
    // Sorted along the sweep, so that neighbours in the list bound one wedge.
    std::sort(angles.begin(), angles.end(), [&](float a, float b) { return clockwise ? a > b : a < b; });
    Vector2 c = r.center();
    auto edge = [&](float a) {
        float dx = std::cos(a), dy = std::sin(a);
        // The ray leaves through whichever side it meets first; 1e30 stands for a side it runs
        // parallel to.
        float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f,
                           std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f);
        Vector2 p{c.x + dx * t, c.y + dy * t};
        // Texture coordinates follow from the position, so the picture stays still while the fill
        // uncovers it.
        return Corner{p, {(p.x - r.x) / r.width, (p.y - r.y) / r.height}};
    };
    Corner centre{c, {0.5f, 0.5f}};
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        if (std::abs(angles[i + 1] - angles[i]) < 1e-6f) continue;
        // Clockwise fills give clockwise triangles, so whoever draws them must not cull by
        // winding; UiRenderPass draws double-sided.
        out.push_back({centre, edge(start + angles[i]), edge(start + angles[i + 1])});
    }
    return out;
}

// Sutherland-Hodgman against one side of the clip rectangle.
template <class Inside, class Cut>
std::vector<Vertex> ClipSide(const std::vector<Vertex>& in, Inside inside, Cut cut) {
    // Walks the closed outline, keeping each inside vertex and adding a point wherever an edge
    // crosses the side. Empty input gives empty output.
    std::vector<Vertex> out;
    for (size_t i = 0; i < in.size(); ++i) {
        const Vertex& a = in[i];
        const Vertex& b = in[(i + 1) % in.size()];
        bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) {
            // Called only when the ends lie on different sides, so their coordinates differ and
            // the division in the cut functions is never by zero.
            float t = cut(a, b);
            // The copy carries colour and normal over; only position and texture coordinates are
            // interpolated.
            Vertex v = a;
            v.position = a.position + (b.position - a.position) * t;
            v.uv = a.uv + (b.uv - a.uv) * t;
            out.push_back(v);
        }
    }
    return out;
}

}  // namespace

namespace {
std::vector<Polygon> Sliced(const Image& image, const Rect& r, Vector2 size) {
    const Image::Border& b = image.border;
    // Without a picture size or a border there is nothing to slice, and the picture is stretched
    // over the whole rectangle.
    if (size.x <= 0 || size.y <= 0 || (b.left <= 0 && b.right <= 0 && b.top <= 0 && b.bottom <= 0))
        return {Quad(r, 0, 0, 1, 1)};
    // Borders are given in picture pixels: 32 at 2 pixels per unit takes up 16 units.
    float ppu = image.pixelsPerUnit > 0 ? image.pixelsPerUnit : 1;
    float l = b.left / ppu, rr = b.right / ppu, bo = b.bottom / ppu, t = b.top / ppu;
    // A rectangle smaller than its corners shrinks them in proportion.
    if (l + rr > r.width && l + rr > 0) {
        // Width 40 with two borders of 32 gives k = 0.625: both become 20 and the middle column
        // vanishes.
        float k = r.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (bo + t > r.height && bo + t > 0) {
        float k = r.height / (bo + t);
        bo *= k;
        t *= k;
    }
    float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - t, r.yMax()};
    // Uses the unshrunk borders, so a shrunken corner still shows its whole part of the picture.
    float us[4] = {0, b.left / size.x, 1 - b.right / size.x, 1};
    float vs[4] = {0, b.bottom / size.y, 1 - b.top / size.y, 1};
    std::vector<Polygon> out;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips pieces without area, such as a vanished middle. The rest come row by row from
            // the bottom left.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            out.push_back(
                Quad(Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]), us[i], vs[j], us[i + 1], vs[j + 1]));
        }
    return out;
}
}  // namespace

std::vector<Polygon> ImagePolygons(const Image& image, const Rect& r, Vector2 size) {
    if (image.type == Image::Type::Sliced) return Sliced(image, r, size);
    if (image.type == Image::Type::Simple) {
        if (image.preserveAspect && size.x > 0 && size.y > 0 && r.width > 0 && r.height > 0) {
            // The smaller ratio fits the whole picture inside: 512 x 320 in 400 x 400 gives
            // 0.78125, so 400 x 250 around the centre.
            float k = std::min(r.width / size.x, r.height / size.y);
            Vector2 c = r.center();
            return {
                Quad(Rect(c.x - size.x * k / 2, c.y - size.y * k / 2, size.x * k, size.y * k), 0, 0, 1, 1)};
        }
        return {Quad(r, 0, 0, 1, 1)};
    }
    float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (f <= 0) return {};
    switch (image.fillMethod) {
        case Image::FillMethod::Horizontal: {
            Rect part = r;
            part.width = r.width * f;
            // Origin 1 fills from the right. At 0.25 of a width of 200, the last 50 units show u
            // from 0.75 to 1, so the picture is cut, not squeezed.
            if (image.fillOrigin == 1) {
                part.x = r.xMax() - part.width;
                return {Quad(part, 1 - f, 0, 1, 1)};
            }
            return {Quad(part, 0, 0, f, 1)};
        }
        case Image::FillMethod::Vertical: {
            Rect part = r;
            part.height = r.height * f;
            if (image.fillOrigin == 1) {
                part.y = r.yMax() - part.height;
                return {Quad(part, 0, 1 - f, 1, 1)};
            }
            return {Quad(part, 0, 0, 1, f)};
        }
        case Image::FillMethod::Radial360:
            return Radial(r, f, image.fillOrigin, image.fillClockwise);
    }
    return {};
}

void Emit(const Polygon& polygon, const Matrix4& toScreen, Color color, const Rect* clip, MeshData& out) {
    if (polygon.size() < 3) return;
    std::vector<Vertex> v;
    v.reserve(polygon.size() + 4);
    for (const Corner& c : polygon) {
        Vertex x;
        // Transforming comes first because the clip rectangle is in screen space. Depth is
        // dropped: drawing order alone stacks the elements.
        Vector3 p = toScreen.MultiplyPoint3x4({c.position.x, c.position.y, 0});
        x.position = {p.x, p.y, 0};
        x.normal = {0, 0, 1};
        x.uv = c.uv;
        x.color = color;
        v.push_back(x);
    }
    if (clip) {
        float x0 = clip->xMin(), x1 = clip->xMax(), y0 = clip->yMin(), y1 = clip->yMax();
        // Each side cuts what the previous one left, and a null clip skips all four.
        v = ClipSide(
            v, [&](const Vertex& a) { return a.position.x >= x0; },
            [&](const Vertex& a, const Vertex& b) {
                return (x0 - a.position.x) / (b.position.x - a.position.x);
            });
        v = ClipSide(
            v, [&](const Vertex& a) { return a.position.x <= x1; },
            [&](const Vertex& a, const Vertex& b) {
                return (x1 - a.position.x) / (b.position.x - a.position.x);
            });
        v = ClipSide(
            v, [&](const Vertex& a) { return a.position.y >= y0; },
            [&](const Vertex& a, const Vertex& b) {
                return (y0 - a.position.y) / (b.position.y - a.position.y);
            });
        v = ClipSide(
            v, [&](const Vertex& a) { return a.position.y <= y1; },
            [&](const Vertex& a, const Vertex& b) {
                return (y1 - a.position.y) / (b.position.y - a.position.y);
            });
        // A polygon outside the clip appends nothing, which lets the caller drop a mesh that ends
        // up without indices.
        if (v.size() < 3) return;
    }
    // Read before the insert, so that the new indices start after the polygons already in the
    // mesh.
    uint32_t base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), v.begin(), v.end());
    // A fan around the first vertex: a quad gives 0 1 2 and 0 2 3.
    for (uint32_t i = 1; i + 1 < v.size(); ++i) {
        out.indices.push_back(base);
        out.indices.push_back(base + i);
        out.indices.push_back(base + i + 1);
    }
}

}  // namespace engine::UiGeometry
