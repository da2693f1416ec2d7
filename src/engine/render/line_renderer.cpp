/*
 * Stores the points and rebuilds the ribbon for the camera on each Collect, so edits show up
 * without any change tracking. Out-of-range indices are ignored on writing and read as the zero
 * vector.
 */
#include "engine/render/line_renderer.h"

namespace engine {

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index >= 0 && index < positionCount()) m_positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? m_positions[static_cast<size_t>(index)] : Vector3{};
}

MeshData LineRenderer::BuildGeometry(Vector3 viewer) const {
    std::vector<RibbonPoint> pts;
    pts.reserve(m_positions.size());
    // Only positions are transformed: widths stay in world units whatever the object's scale.
    Matrix4 toWorld = useWorldSpace ? Matrix4::Identity() : transform().localToWorldMatrix();
    // Colour and width follow the point index, as a designer places the points.
    size_t n = m_positions.size();
    for (size_t i = 0; i < n; ++i) {
        // Five points get t 0, 0.25, 0.5, 0.75 and 1 however unevenly they are spaced; the test
        // avoids 0 / 0 for a lone point.
        float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0;
        pts.push_back({toWorld.MultiplyPoint3x4(m_positions[i]), Mathf::Lerp(startWidth, endWidth, t),
                       Color::Lerp(startColor, endColor, t)});
    }
    MeshData m;
    BuildRibbon(pts, viewer, textureMode, m);
    return m;
}

void LineRenderer::Collect(RenderContext& context, std::vector<DrawItem>& out) {
    CollectFrameMesh(context, BuildGeometry(context.cameraPosition()), out);
}

}  // namespace engine
