/*
 * Records where the object has been as timed points and turns them into a ribbon facing the
 * viewer. LateUpdate samples first, then Collect builds the mesh with the time of that sample, so
 * expiry and fading use the same clock.
 */
#include "engine/render/trail_renderer.h"

#include "engine/core/time.h"

namespace engine {

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // A trail switched back on starts where its object is, not where it was switched off.
    m_points.clear();
}

void TrailRenderer::LateUpdate() {
    Sample(Time::timeAsDouble());
}

void TrailRenderer::Sample(double now) {
    m_now = now;
    while (!m_points.empty() && now - m_points.front().born > time) m_points.pop_front();
    // Checked after old points are dropped, so a trail that stops emitting still fades away.
    if (!emitting) return;
    Vector3 p = transform().position();
    if (m_points.empty() || Vector3::Distance(m_points.back().position, p) >= minVertexDistance)
        m_points.push_back({p, now});
}

MeshData TrailRenderer::BuildGeometry(Vector3 viewer, double now) const {
    std::vector<RibbonPoint> pts;
    pts.reserve(m_points.size() + 1);
    // Tail first; the head follows the object between samples.
    auto add = [&](Vector3 p, double born) {
        // Age runs from 0 at the head to 1 at expiry. With the defaults, a point 2 seconds old has
        // age 2 / 5 = 0.4 and width 0.06.
        float age = time > 0 ? Mathf::Clamp01(static_cast<float>((now - born) / time)) : 1.0f;
        pts.push_back({p, Mathf::Lerp(startWidth, endWidth, age), Color::Lerp(startColor, endColor, age)});
    };
    for (const Point& p : m_points) add(p.position, p.born);
    if (emitting && !m_points.empty()) add(transform().position(), now);
    MeshData m;
    BuildRibbon(pts, viewer, textureMode, m);
    return m;
}

void TrailRenderer::Collect(RenderContext& context, std::vector<DrawItem>& out) {
    CollectFrameMesh(context, BuildGeometry(context.cameraPosition(), m_now), out);
}

}  // namespace engine
