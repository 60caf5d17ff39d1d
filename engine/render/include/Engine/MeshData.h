#pragma once
// A triangle mesh on the CPU side: vertices with normals and texture coordinates, and indices,
// three a triangle, counter-clockwise seen from the side the normal points to.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace Engine {

struct MeshVertex {
    glm::vec3 position{0.f};
    glm::vec3 normal{0.f, 1.f, 0.f};
    glm::vec2 uv{0.f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    std::size_t triangleCount() const { return indices.size() / 3; }
    // Smallest and largest corner of the axis-aligned box around the vertices; zero when empty.
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;

    // Appends another mesh, its vertices moved by `transform` (normals follow).
    void Append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.f));
};

}  // namespace Engine
