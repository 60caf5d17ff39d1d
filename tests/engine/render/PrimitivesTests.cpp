#include "Engine/Primitives.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <map>
#include <string>

using namespace Engine;

namespace {

struct Case {
    std::string name;
    std::function<MeshData()> make;
    std::size_t vertices;
    std::size_t triangles;
    glm::vec3 min, max;
    bool convex;  // every face looks away from the centre of the bounds
};

// Counts follow from the documented shapes: e.g. a cylinder of 24 segments has two side rows
// of 25 vertices and two caps of a centre and 25 rim vertices.
std::vector<Case> Cases() {
    using namespace Primitives;
    const glm::vec3 h(0.5f);
    const std::size_t tileOutline = 4 * 7;  // 4 corners of 6 segments + 1
    return {
        {"box", [] { return Box(); }, 24, 12, -h, h, true},
        {"tile",
         [] { return RoundedTile(); },
         6 * tileOutline + 2,
         6 * tileOutline,
         {-0.5f, -0.2f, -0.5f},
         {0.5f, 0.f, 0.5f},
         true},
        {"cylinder", [] { return Cylinder(24); }, 2 * 25 + 2 * 26, 2 * 24 + 2 * 24, -h, h, true},
        {"sphere", [] { return Sphere(24, 16); }, 17 * 25, 24 * (2 * 16 - 2), -h, h, true},
        {"capsule",
         [] { return Capsule(24, 8); },
         18 * 25,
         24 * (2 * 17 - 2),
         {-0.5f, -1.f, -0.5f},
         {0.5f, 1.f, 0.5f},
         true},
        {"cone", [] { return Cone(24); }, 24 + 25 + 26, 24 + 24, -h, h, true},
        {"plane", [] { return Plane(4); }, 25, 32, {-0.5f, 0.f, -0.5f}, {0.5f, 0.f, 0.5f}, false},
        {"quad", [] { return Quad(); }, 4, 2, {-0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}, false},
    };
}

class PrimitiveShapes : public ::testing::TestWithParam<Case> {};

TEST_P(PrimitiveShapes, CountsBoundsAndNormals) {
    const Case& c = GetParam();
    const MeshData m = c.make();
    EXPECT_EQ(m.vertices.size(), c.vertices);
    EXPECT_EQ(m.triangleCount(), c.triangles);
    EXPECT_EQ(m.indices.size() % 3, 0u);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(m.boundsMin()[axis], c.min[axis], 1e-5f) << "axis " << axis;
        EXPECT_NEAR(m.boundsMax()[axis], c.max[axis], 1e-5f) << "axis " << axis;
    }
    for (const auto& v : m.vertices)
        EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
    for (auto i : m.indices)
        ASSERT_LT(i, m.vertices.size());
}

// Front faces are counter-clockwise seen from the normal's side, and on closed convex shapes
// they face away from the middle: a wrong winding would have the renderer cull the outside.
TEST_P(PrimitiveShapes, TrianglesFaceOutwardsAlongTheirNormals) {
    const Case& c = GetParam();
    const MeshData m = c.make();
    const glm::vec3 center = (c.min + c.max) * 0.5f;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& d = m.vertices[m.indices[t + 2]];
        const glm::vec3 faceNormal = glm::cross(b.position - a.position, d.position - a.position);
        ASSERT_GT(glm::length(faceNormal), 1e-8f) << c.name << ": degenerate triangle " << t / 3;
        const glm::vec3 vertexNormals = a.normal + b.normal + d.normal;
        EXPECT_GT(glm::dot(faceNormal, vertexNormals), 0.f) << c.name << ": triangle " << t / 3;
        if (c.convex) {
            const glm::vec3 centroid = (a.position + b.position + d.position) / 3.f;
            EXPECT_GT(glm::dot(faceNormal, centroid - center), 0.f)
                << c.name << ": triangle " << t / 3;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveShapes, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(Primitives, TileTopIsFlatAndUp) {
    const MeshData tile = Primitives::RoundedTile();
    int top = 0;
    for (const auto& v : tile.vertices)
        if (v.position.y == 0.f && v.normal == glm::vec3(0, 1, 0)) ++top;
    EXPECT_GT(top, 20);  // the top face's fan
}

TEST(MeshData, AppendMovesVerticesAndKeepsMirroredTrianglesOutward) {
    MeshData m = Primitives::Box();
    const MeshData box = Primitives::Box();
    m.Append(box, glm::translate(glm::mat4(1.f), {3, 0, 0}));
    m.Append(box, glm::scale(glm::mat4(1.f), {-1, 1, 1}));
    EXPECT_EQ(m.vertices.size(), 72u);
    EXPECT_NEAR(m.boundsMax().x, 3.5f, 1e-6f);
    // The mirrored copy (last 12 triangles) still winds with its normals.
    for (std::size_t t = 48; t < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& c = m.vertices[m.indices[t + 2]];
        EXPECT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal),
                  0.f);
    }
}

}  // namespace
