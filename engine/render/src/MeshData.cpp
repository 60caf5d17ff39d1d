/*
 * Measures and merges triangle meshes held as a vertex list plus an index list. The bounds
 * functions scan the positions for their extremes, and Append bakes a transform into another
 * mesh's vertices while copying them in.
 */
#include "Engine/MeshData.h"

namespace Engine {

glm::vec3 MeshData::boundsMin() const {
    // An empty mesh reports the origin, since front() needs at least one vertex.
    if (vertices.empty()) return glm::vec3(0.f);
    glm::vec3 m = vertices.front().position;
    for (const auto& v : vertices)
        m = glm::min(m, v.position);
    return m;
}

glm::vec3 MeshData::boundsMax() const {
    if (vertices.empty()) return glm::vec3(0.f);
    glm::vec3 m = vertices.front().position;
    for (const auto& v : vertices)
        m = glm::max(m, v.position);
    return m;
}

void MeshData::Append(const MeshData& other, const glm::mat4& transform) {
    // Taken before any vertex is added: with 24 vertices already here, the other mesh's index 3
    // becomes 27.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale; a matrix that flattens
    // an axis to zero has no inverse.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns triangles inside out; swap two corners to keep them facing out.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.f;
    for (const auto& v : other.vertices) {
        MeshVertex out = v;
        out.position = glm::vec3(transform * glm::vec4(v.position, 1.f));
        out.normal = glm::normalize(normalMatrix * v.normal);
        vertices.push_back(out);
    }
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
}

}  // namespace Engine
