// Triangle meshes on the CPU side, and the built-in shapes every scene can use.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    Color color = Color::white();
};

// A run of indices drawn with one material.
struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

struct MeshData {
    std::vector<Vertex> vertices;
    // Triangles, each wound so that Cross(b - a, c - a) points out of the surface.
    std::vector<uint32_t> indices;
    // Parts drawn with the renderer's materials in order; empty means one part of all indices.
    std::vector<SubMesh> subMeshes;

    void Clear() {
        vertices.clear();
        indices.clear();
        subMeshes.clear();
    }
    int SubMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh GetSubMesh(int i) const {
        if (subMeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
        return subMeshes[static_cast<size_t>(std::clamp(i, 0, SubMeshCount() - 1))];
    }
    // Adds a quad a-b-c-d (counter-clockwise from the front) with one colour.
    void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
};

namespace Meshes {
// Sphere of radius 0.5 around the origin. u runs once around the y axis, v from the south pole (0) to
// the north pole (1), so a ball texture is an equirectangular map.
MeshData Sphere(int slices = 48, int stacks = 24);
// Unit cube centred on the origin; each face maps the whole texture.
MeshData Box();
// Cylinder of radius 0.5 and height 1 along y, centred on the origin, with caps.
MeshData Cylinder(int slices = 32);
// A tapered cylinder (a cue, a cone): radii at the bottom (y = -0.5) and top (y = 0.5), with caps where
// the radius is above zero. Its side is submesh 0 and its caps submesh 1.
MeshData Frustum(float bottomRadius, float topRadius, int slices = 32);
// Unit square in the x-z plane facing +y, split into cellsX x cellsZ cells (for per-vertex light).
MeshData Plane(int cellsX = 1, int cellsZ = 1);
// Unit quad in the x-y plane facing -z (towards a camera that looks along +z).
MeshData Quad();
}  // namespace Meshes

}  // namespace engine
