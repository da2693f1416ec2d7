// A fading trail behind a moving object (the cue ball's path): points are dropped as the object moves
// and live for `time` seconds; width and colour run from the head (start) to the tail (end).
#pragma once

#include <deque>

#include "engine/render/line_geometry.h"
#include "engine/render/renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
public:
    float time = 5.0f;
    float startWidth = 0.1f;
    float endWidth = 0.0f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;
    LineTextureMode textureMode = LineTextureMode::Stretch;

    void Clear() { m_points.clear(); }
    int positionCount() const { return static_cast<int>(m_points.size()); }

    void OnEnable() override;
    void LateUpdate() override;
    // Drops points older than `time` and adds the object's position when it moved far enough; `now` is
    // game time in seconds. LateUpdate calls it with Time::time().
    void Sample(double now);
    MeshData BuildGeometry(Vector3 viewer, double now) const;
    void Collect(RenderContext& context, std::vector<DrawItem>& out) override;

protected:
    std::shared_ptr<Material> DefaultMaterial() const override { return Material::Unlit(Color::white()); }

private:
    struct Point {
        Vector3 position;
        double born;
    };
    std::deque<Point> m_points;
    double m_now = 0;
};

}  // namespace engine
