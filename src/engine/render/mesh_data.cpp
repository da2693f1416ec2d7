/*
 * Generates indexed shapes centred on the origin and one unit across, except that a frustum's
 * radii are the caller's. Each builder emits vertices with normals and uvs first, then indices
 * computed from the vertex layout, so changing the order of one means changing the other.
 * Triangles are wound so that the cross product of their first two edges points to the side the
 * normals face. Too small subdivision counts are raised to the least that works.
 */
#include "engine/render/mesh_data.h"

namespace engine {

// Corners must go round the quad in order, since the two triangles share the diagonal from a to c.
void MeshData::AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    vertices.push_back(d);
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

namespace Meshes {

MeshData Sphere(int slices, int stacks) {
    slices = std::max(slices, 3);
    stacks = std::max(stacks, 2);
    MeshData m;
    for (int j = 0; j <= stacks; ++j) {
        float v = static_cast<float>(j) / stacks;
        float lat = (v - 0.5f) * Mathf::PI;
        // The last column repeats the first position with u = 1 instead of 0; sharing those
        // vertices would run the whole texture backwards across the final slice.
        for (int i = 0; i <= slices; ++i) {
            float u = static_cast<float>(i) / slices;
            float lon = u * 2.0f * Mathf::PI;
            Vector3 n{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
            m.vertices.push_back({n * 0.5f, n, {u, v}});
        }
    }
    auto row = static_cast<uint32_t>(slices + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(stacks); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(slices); ++i) {
            // With 3 slices a row has 4 vertices, so the first cell has corners 0, 1, 4 and 5 and
            // gives 0, 4, 1 and 1, 4, 5.
            uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            // Seen from outside with y up and longitude growing from +x towards +z.
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

MeshData Box() {
    MeshData m;
    // For each face: normal, and two tangents u and v with u x v = normal.
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // The helper axis must not be parallel to the normal, or the cross product would be zero.
        // For +x it is y, giving u = -z and v = +y.
        Vector3 up = std::fabs(n.y) > 0.5f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
        Vector3 u = Vector3::Cross(up, n);
        Vector3 v = Vector3::Cross(n, u);
        Vector3 c = n * 0.5f;
        auto vert = [&](float su, float sv) {
            return Vertex{c + u * (su - 0.5f) + v * (sv - 0.5f), n, {su, sv}};
        };
        // Faces do not share corners, because each needs its own normal: 24 vertices in all.
        m.AddQuad(vert(0, 0), vert(1, 0), vert(1, 1), vert(0, 1));
    }
    return m;
}

MeshData Cylinder(int slices) {
    MeshData m = Frustum(0.5f, 0.5f, slices);
    // Drops the side and cap ranges but leaves the geometry whole.
    m.subMeshes.clear();
    return m;
}

MeshData Frustum(float bottomRadius, float topRadius, int slices) {
    slices = std::max(slices, 3);
    bottomRadius = std::max(bottomRadius, 0.0f);
    topRadius = std::max(topRadius, 0.0f);
    MeshData m;
    // Side: the normal leans with the taper.
    const float slope = bottomRadius - topRadius;  // over a height of 1
    for (int i = 0; i <= slices; ++i) {
        float u = static_cast<float>(i) / slices;
        float a = u * 2.0f * Mathf::PI;
        Vector3 radial{std::cos(a), 0, std::sin(a)};
        // With radii 0.5 and 0 the slope is 0.5, and the normal (1, 0.5) is perpendicular to the
        // side's edge (-0.5, 1).
        Vector3 n = (radial + Vector3{0, slope, 0}).Normalized();
        m.vertices.push_back({radial * bottomRadius + Vector3{0, -0.5f, 0}, n, {u, 0}});
        m.vertices.push_back({radial * topRadius + Vector3{0, 0.5f, 0}, n, {u, 1}});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(slices); ++i) {
        uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        // At a zero radius two corners of one triangle coincide, so that triangle is left out and
        // a cone gets one per slice.
        if (bottomRadius > 0) m.indices.insert(m.indices.end(), {a, b, c});
        if (topRadius > 0) m.indices.insert(m.indices.end(), {c, b, d});
    }
    const auto sideCount = static_cast<uint32_t>(m.indices.size());
    for (float side : {1.0f, -1.0f}) {
        float r = side > 0 ? topRadius : bottomRadius;
        if (r <= 0) continue;
        Vector3 n{0, side, 0};
        // Caps need their own rim vertices, as their normals point straight up or down.
        auto centre = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({n * 0.5f, n, {0.5f, 0.5f}});
        for (int i = 0; i <= slices; ++i) {
            float a = static_cast<float>(i) / slices * 2.0f * Mathf::PI;
            Vector3 p{std::cos(a) * r, side * 0.5f, std::sin(a) * r};
            // Dividing by the diameter fits the disc to the 0 to 1 uv square at any radius; r is
            // above zero here.
            m.vertices.push_back({p, n, {0.5f + p.x / (2 * r), 0.5f + p.z / (2 * r)}});
        }
        for (uint32_t i = 0; i < static_cast<uint32_t>(slices); ++i) {
            uint32_t a = centre + 1 + i, b = a + 1;
            // The two caps face opposite ways, so their winding is mirrored.
            if (side > 0)
                m.indices.insert(m.indices.end(), {centre, b, a});
            else
                m.indices.insert(m.indices.end(), {centre, a, b});
        }
    }
    // Each range is a first index and a count: 3 slices with both caps give {0, 18} and {18, 18}.
    m.subMeshes = {{0, sideCount}, {sideCount, static_cast<uint32_t>(m.indices.size()) - sideCount}};
    return m;
}

// More cells do not alter the flat shape but give per-vertex lighting more points to sample.
MeshData Plane(int cellsX, int cellsZ) {
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    MeshData m;
    for (int j = 0; j <= cellsZ; ++j)
        for (int i = 0; i <= cellsX; ++i) {
            float u = static_cast<float>(i) / cellsX, v = static_cast<float>(j) / cellsZ;
            m.vertices.push_back({{u - 0.5f, 0, v - 0.5f}, {0, 1, 0}, {u, v}});
        }
    auto row = static_cast<uint32_t>(cellsX + 1);
    for (uint32_t j = 0; j < static_cast<uint32_t>(cellsZ); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(cellsX); ++i) {
            // With 2 cells in x a row has 3 vertices, so the first cell gives 0, 3, 1 and 1, 3, 4.
            uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

MeshData Quad() {
    MeshData m;
    Vector3 n{0, 0, -1};
    // Counter-clockwise as seen from -z looking along +z (x to the right, y up on screen).
    m.AddQuad({{0.5f, -0.5f, 0}, n, {1, 0}}, {{-0.5f, -0.5f, 0}, n, {0, 0}}, {{-0.5f, 0.5f, 0}, n, {0, 1}},
              {{0.5f, 0.5f, 0}, n, {1, 1}});
    return m;
}

}  // namespace Meshes
}  // namespace engine
