/*
 * Checks the built-in shape generators against the rules that drawing relies on. One parameterised
 * suite builds each shape in its list and tests winding, index range, normal length and overall
 * size, while three standalone tests pin down details particular to the sphere, the frustum and
 * the quad. Each test generates its own mesh, so none depends on another or on the order they run
 * in.
 */
#include "engine/render/mesh_data.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// Holds a factory rather than a finished mesh, so generation runs inside the test body and a
// failure there is reported against that shape.
struct Shape {
    const char* name;
    std::function<MeshData()> make;
};

// GoogleTest finds this overload by argument-dependent lookup; it has to stay in the same
// namespace as Shape, or failures print raw bytes instead of the name.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

class BuiltInMesh : public ::testing::TestWithParam<Shape> {};

// The GL device culls back faces, so every triangle must be wound with its face normal pointing the
// way its vertex normals do (outwards); a flipped triangle would vanish on screen.
TEST_P(BuiltInMesh, TrianglesFaceTheirNormalsAndIndicesStayInRange) {
    MeshData m = GetParam().make();
    ASSERT_FALSE(m.vertices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (const Vertex& v : m.vertices) EXPECT_NEAR(v.normal.Magnitude(), 1.0f, 1e-4f);
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        // These range checks are ASSERTs because the indices are used as subscripts straight
        // afterwards.
        ASSERT_LT(m.indices[i], m.vertices.size());
        ASSERT_LT(m.indices[i + 1], m.vertices.size());
        ASSERT_LT(m.indices[i + 2], m.vertices.size());
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                     &c = m.vertices[m.indices[i + 2]];
        Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
        // The cross product is twice the triangle's area long and the limit is on its square, so
        // triangles with an area under 5e-7 are skipped: their direction would be rounding noise.
        if (face.SqrMagnitude() < 1e-12f) continue;  // pole slivers of the sphere
        // The sum is left unnormalised, since only the sign of the dot product is tested.
        Vector3 normal = a.normal + b.normal + c.normal;
        EXPECT_GT(Vector3::Dot(face, normal), 0) << GetParam().name << " triangle " << i / 3;
    }
}

TEST_P(BuiltInMesh, FitsTheUnitCube) {
    for (const Vertex& v : GetParam().make().vertices) {
        EXPECT_LE(std::fabs(v.position.x), 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(v.position.y), 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(v.position.z), 0.5f + 1e-5f);
    }
}

// The last argument turns each shape's name into the test name suffix, so names must be unique and
// use only letters, digits or underscores. The cone has a top radius of zero, which covers the
// shape without a top cap.
INSTANTIATE_TEST_SUITE_P(Shapes, BuiltInMesh,
                         ::testing::Values(Shape{"sphere", [] { return Meshes::Sphere(); }},
                                           Shape{"box", [] { return Meshes::Box(); }},
                                           Shape{"cylinder", [] { return Meshes::Cylinder(); }},
                                           Shape{"quad", [] { return Meshes::Quad(); }},
                                           Shape{"plane", [] { return Meshes::Plane(4, 3); }},
                                           Shape{"frustum", [] { return Meshes::Frustum(0.5f, 0.2f); }},
                                           Shape{"cone", [] { return Meshes::Frustum(0.3f, 0.0f); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SphereMesh, IsRoundAndMapsTheBallTextureByLatitude) {
    MeshData m = Meshes::Sphere(16, 8);
    // For the v check below, y = 0 gives asin(0) / pi + 0.5 = 0.5 and y = 0.5 gives 1. The clamp
    // matters at the poles, where rounding could push the ratio past 1 and make asin return NaN.
    for (const Vertex& v : m.vertices) {
        EXPECT_NEAR(v.position.Magnitude(), 0.5f, 1e-5f);
        // v runs from the south pole (0) to the north pole (1).
        EXPECT_NEAR(v.uv.y, std::asin(Mathf::Clamp(v.position.y / 0.5f, -1.0f, 1.0f)) / Mathf::PI + 0.5f,
                    1e-4f);
    }
}

TEST(FrustumMesh, SideAndCapsAreTwoSubmeshesCoveringEveryIndex) {
    MeshData m = Meshes::Frustum(0.5f, 0.25f, 12);
    ASSERT_EQ(m.SubMeshCount(), 2);
    EXPECT_EQ(m.GetSubMesh(0).indexStart, 0u);
    // Together with the start checks around it, this proves that the two ranges meet without a gap
    // or overlap and end at the last index.
    EXPECT_EQ(m.GetSubMesh(0).indexCount + m.GetSubMesh(1).indexCount, m.indices.size());
    EXPECT_EQ(m.GetSubMesh(1).indexStart, m.GetSubMesh(0).indexCount);
    EXPECT_EQ(m.GetSubMesh(7).indexStart, m.GetSubMesh(1).indexStart);  // out of range: the last one
    EXPECT_EQ(Meshes::Box().SubMeshCount(), 1);
    // Six faces of two triangles with three indices each make 36.
    EXPECT_EQ(Meshes::Box().GetSubMesh(0).indexCount, 36u);
}

TEST(QuadMesh, FacesMinusZWithTheTextureUpright) {
    MeshData m = Meshes::Quad();
    for (const Vertex& v : m.vertices) {
        EXPECT_EQ(v.normal, Vector3(0, 0, -1));
        // Positions run from -0.5 to 0.5, so the corner at (-0.5, -0.5) must carry uv (0, 0).
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x + 0.5f);  // u grows to the right
        EXPECT_FLOAT_EQ(v.uv.y, v.position.y + 0.5f);  // v grows upwards
    }
}

}  // namespace
