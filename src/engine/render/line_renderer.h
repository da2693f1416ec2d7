// A line through points (the aim guide): width and colour from start to end, a texture whose offset
// code may scroll (material->mainTextureOffset) so the line appears to flow.
#pragma once

#include <vector>

#include "engine/render/line_geometry.h"
#include "engine/render/renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    bool useWorldSpace = true;  // else the points are in the object's space
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    LineTextureMode textureMode = LineTextureMode::Stretch;

    int positionCount() const { return static_cast<int>(m_positions.size()); }
    void SetPositionCount(int n) { m_positions.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points) { m_positions = points; }
    const std::vector<Vector3>& positions() const { return m_positions; }

    // The ribbon as it would be drawn for a viewer at `viewer`, in world space.
    MeshData BuildGeometry(Vector3 viewer) const;
    void Collect(RenderContext& context, std::vector<DrawItem>& out) override;

protected:
    std::shared_ptr<Material> DefaultMaterial() const override { return Material::Unlit(Color::white()); }

private:
    std::vector<Vector3> m_positions;
};

}  // namespace engine
