#pragma once
// The Detour side of the navigation module, shared by its sources and by the benchmark that
// runs a bare dtCrowd next to NavCrowd. Not a public header.

#include "Engine/NavCrowd.h"
#include "Engine/NavMesh.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <glm/vec3.hpp>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

namespace Engine {

// Polygon flag of walkable ground; the default query filter passes any non-zero flag.
inline constexpr unsigned short kWalkFlag = 1;
// Nodes of the mesh's own query: enough for a path across a level-sized single tile.
inline constexpr int kQueryNodes = 2048;
// moveAlongSurface searches at most 64 polygons, so 64 visited never truncates.
inline constexpr int kMaxVisited = 64;

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int polygonCount = 0;
    std::uint64_t generation = NextGeneration();

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

private:
    static std::uint64_t NextGeneration() {
        static std::atomic<std::uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
};

struct NavMeshAccess {
    static std::shared_ptr<const NavMesh::Impl> Get(const NavMesh& mesh) { return mesh.m_impl; }
    static void Set(NavMesh& mesh, std::shared_ptr<const NavMesh::Impl> impl) {
        mesh.m_impl = std::move(impl);
    }
};

inline const float* Ptr(const glm::vec3& v) {
    return &v.x;
}
inline bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline glm::vec3 ToVec3(const float* v) {
    return {v[0], v[1], v[2]};
}

inline bool Positive(float v) {
    return std::isfinite(v) && v > 0.0f;
}
inline bool NonNegative(float v) {
    return std::isfinite(v) && v >= 0.0f;
}

// Finds the surface point nearest pos within the box, and its polygon; false when none is.
bool FindNearest(const dtNavMeshQuery& query, const dtQueryFilter* filter, glm::vec3 pos,
                 glm::vec3 halfExtents, dtPolyRef& ref, glm::vec3& nearest);
// Slides from pos, in polygon ref, toward `to`, stopping at the surface's edges, and puts the
// reached point at the surface height. `visited` gets the polygons crossed, the reached one
// last. False when Detour fails.
bool Slide(const dtNavMeshQuery& query, const dtQueryFilter* filter, dtPolyRef ref, glm::vec3 pos,
           glm::vec3 to, glm::vec3& reached, dtPolyRef (&visited)[kMaxVisited], int& visitedCount);

// Sets the crowd's avoidance configurations, one per AvoidanceQuality above None.
void SetAvoidanceConfigs(dtCrowd& crowd, const NavCrowdSettings& settings);
// The crowd parameters of an agent.
dtCrowdAgentParams ToDetourParams(const AgentParams& params, const NavCrowdSettings& settings);

}  // namespace Engine
