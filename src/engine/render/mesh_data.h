// Triangle meshes on the CPU side, and the built-in shapes every scene can use.
#pragma once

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

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside

    void Clear() {
        vertices.clear();
        indices.clear();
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
// Unit square in the x-z plane facing +y, split into cellsX x cellsZ cells (for per-vertex light).
MeshData Plane(int cellsX = 1, int cellsZ = 1);
// Unit quad in the x-y plane facing -z (towards a camera that looks along +z).
MeshData Quad();
}  // namespace Meshes

}  // namespace engine
