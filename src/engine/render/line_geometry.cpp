/*
 * Works in passes: merge repeated points, measure the distance along the line, then emit two
 * vertices per point and two triangles per gap.
 */
#include "engine/render/line_geometry.h"

namespace engine {

void BuildRibbon(const std::vector<RibbonPoint>& input, Vector3 viewer, LineTextureMode mode, MeshData& out) {
    std::vector<RibbonPoint> pts;
    pts.reserve(input.size());
    // A repeated point replaces its twin, so a trail's head keeps the newest colour and width.
    for (const RibbonPoint& p : input) {
        if (!pts.empty() && (p.position - pts.back().position).SqrMagnitude() <= 1e-10f)
            pts.back() = p;
        else
            pts.push_back(p);
    }
    if (pts.size() < 2) return;

    std::vector<float> along(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + Vector3::Distance(pts[i - 1].position, pts[i].position);
    const float total = along.back();

    // Indices start after the vertices already in the mesh, so several ribbons can share one.
    auto base = static_cast<uint32_t>(out.vertices.size());
    Vector3 lastSide{1, 0, 0};
    for (size_t i = 0; i < pts.size(); ++i) {
        // Inner points take their direction from both neighbours, which shares the bend between
        // the two segments; end points use their single neighbour.
        Vector3 prev = pts[i > 0 ? i - 1 : i].position, next = pts[i + 1 < pts.size() ? i + 1 : i].position;
        Vector3 tangent = (next - prev).Normalized();
        Vector3 toViewer = (viewer - pts[i].position).Normalized();
        Vector3 side = Vector3::Cross(tangent, toViewer);
        // A line pointing straight at the viewer has no sideways direction, so world up stands in,
        // and for a vertical line the previous point's side.
        if (side.SqrMagnitude() < 1e-8f) side = Vector3::Cross(tangent, Vector3::up());
        side = side.SqrMagnitude() < 1e-8f ? lastSide : side.Normalized();
        lastSide = side;
        // Points at distances 0, 1 and 4 get u 0, 0.25 and 1 in Stretch, and 0, 1 and 4 in Tile.
        float u = mode == LineTextureMode::Stretch ? (total > 0 ? along[i] / total : 0) : along[i];
        Vector3 half = side * (pts[i].width * 0.5f);
        out.vertices.push_back({pts[i].position - half, toViewer, {u, 0}, pts[i].color});
        out.vertices.push_back({pts[i].position + half, toViewer, {u, 1}, pts[i].color});
    }
    for (uint32_t i = 0; i + 1 < static_cast<uint32_t>(pts.size()); ++i) {
        uint32_t a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
        out.indices.insert(out.indices.end(), {a, c, b, b, c, d});
    }
}

}  // namespace engine
