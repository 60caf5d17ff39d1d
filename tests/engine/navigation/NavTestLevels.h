#pragma once
// Small levels for the navigation tests. Floors are 0.2-thick walkable slabs with their top at
// y = 0; walls are 3-high obstacle boxes standing on them. With the default settings the
// surface keeps 0.5 from wall faces and 0.5 to 0.75 from floor edges.

#include "Engine/NavMesh.h"
#include "Engine/NavMeshBuilder.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace Engine::Testing {

inline void AddFloor(NavMeshBuilder& builder, float x0, float z0, float x1, float z1,
                     float top = 0.0f) {
    const glm::vec3 centre{(x0 + x1) * 0.5f, top - 0.1f, (z0 + z1) * 0.5f};
    builder.AddBox(glm::translate(glm::mat4(1.0f), centre), {x1 - x0, 0.2f, z1 - z0},
                   NavArea::Walkable);
}

inline void AddSolid(NavMeshBuilder& builder, float x0, float z0, float x1, float z1,
                     float height = 3.0f) {
    const glm::vec3 centre{(x0 + x1) * 0.5f, height * 0.5f, (z0 + z1) * 0.5f};
    builder.AddBox(glm::translate(glm::mat4(1.0f), centre), {x1 - x0, height, z1 - z0},
                   NavArea::Obstacle);
}

inline NavMesh Build(const NavMeshBuilder& builder) {
    NavMesh mesh;
    EXPECT_TRUE(builder.Build(mesh));
    return mesh;
}

// A 20 x 20 square without its far quarter (x > 10 and z > 10): an L round the corner (10, 10).
inline const NavMesh& LFloor() {
    static const NavMesh mesh = [] {
        NavMeshBuilder builder;
        AddFloor(builder, 0, 0, 20, 10);
        AddFloor(builder, 0, 10, 10, 20);
        return Build(builder);
    }();
    return mesh;
}

// A 20 x 20 floor with a wall across its middle: x 9.75 to 10.25, z 4 to 16.
inline const NavMesh& WalledFloor() {
    static const NavMesh mesh = [] {
        NavMeshBuilder builder;
        AddFloor(builder, 0, 0, 20, 20);
        AddSolid(builder, 9.75f, 4, 10.25f, 16);
        return Build(builder);
    }();
    return mesh;
}

// A ramp rising from y = 0 at x = 0 to y = 2 at x = 8 (about 14 degrees), z 0 to 4.
inline const NavMesh& Ramp() {
    static const NavMesh mesh = [] {
        NavMeshBuilder builder;
        const glm::vec3 vertices[] = {{0, 0, 0}, {8, 2, 0}, {8, 2, 4}, {0, 0, 4}};
        const std::uint32_t indices[] = {0, 3, 1, 1, 3, 2};
        builder.AddTriangles(vertices, indices, NavArea::Walkable);
        return Build(builder);
    }();
    return mesh;
}
inline float RampHeight(float x) {
    return x * 0.25f;
}

}  // namespace Engine::Testing
