#pragma once
// A built navigation mesh and the queries on it. NavMeshBuilder fills it; NavCrowd walks agents
// on it. World space, y up, units throughout. The surface is the walkable geometry shrunk by the
// agent radius, so a point on the mesh is a point where an agent's centre may stand.

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {

class NavMesh {
public:
    // Half sizes of the box searched around a point for the nearest surface.
    static constexpr glm::vec3 kSearchHalfExtents{2.0f, 4.0f, 2.0f};

    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;

    // Tells whether a build has succeeded; every query finds nothing before that.
    bool IsBuilt() const;
    // Returns the number of polygons (0 before a build).
    int PolygonCount() const;

    // Returns the surface point nearest pos within the search box, or none when nothing is in it.
    std::optional<glm::vec3> NearestPoint(glm::vec3 pos,
                                          glm::vec3 halfExtents = kSearchHalfExtents) const;
    // Tells whether the surface lies straight above or below pos, at most maxHeightDiff from it.
    bool IsOnMesh(glm::vec3 pos, float maxHeightDiff = 0.5f) const;
    // Slides from the surface point nearest `from` toward `to` (its y is ignored), stopping at
    // the surface's edges; returns the reached point at the surface height, or none when `from`
    // is not near the mesh. Meant for short moves: a long one may stop early.
    std::optional<glm::vec3> MoveAlongSurface(glm::vec3 from, glm::vec3 to) const;
    // The corners of the shortest way over the surface from the point nearest `from` to the
    // point nearest `to`, both ends included, at most kMaxPathCorners; empty when either end
    // is off the mesh. When `to` cannot be reached the way ends at the reachable point nearest
    // it.
    std::vector<glm::vec3> FindPath(glm::vec3 from, glm::vec3 to) const;
    static constexpr int kMaxPathCorners = 256;
    // The last corner FindPath returns for the same ends, found the same way without building
    // the list (nothing allocated); none when FindPath would return no corner.
    std::optional<glm::vec3> FindPathEnd(glm::vec3 from, glm::vec3 to) const;
    // Changes with every build: a result worked out on the mesh holds while it stays the same
    // (0 before a build).
    std::uint64_t Generation() const;

    // The Detour objects, private to the module's sources (src/NavDetour.h).
    struct Impl;

private:
    friend struct NavMeshAccess;
    // Shared so that a crowd running on this mesh outlives a rebuild or the mesh itself.
    std::shared_ptr<const Impl> m_impl;
};

}  // namespace Engine
