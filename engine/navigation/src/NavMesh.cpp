/*
 * Answers position and path questions on a finished Detour mesh. Most queries first snap their
 * points to a polygon with FindNearest, then let the Detour query work from that polygon and the
 * snapped point. m_impl holds the query, the filter and the polygon count; while it is null each
 * query gives its empty result. The Detour query keeps its search nodes inside itself, so path and
 * slide calls write to it although they are const, and threads sharing one mesh must take turns.
 */
#include "Engine/NavMesh.h"

#include "NavDetour.h"

#include <cmath>

namespace Engine {

namespace {

// The surface height at pos inside polygon ref; pos.y when pos lies just outside it.
float SurfaceHeight(const dtNavMeshQuery& query, dtPolyRef ref, glm::vec3 pos) {
    float height = pos.y;
    if (dtStatusSucceed(query.getPolyHeight(ref, Ptr(pos), &height))) return height;
    // A point on the polygon's border can test as outside; its closest point has the height.
    glm::vec3 closest = pos;
    if (dtStatusSucceed(query.closestPointOnPoly(ref, Ptr(pos), &closest.x, nullptr)))
        return closest.y;
    return pos.y;
}

}  // namespace

// Detour reports success even when no polygon is in the search box and then leaves ref at 0, so
// both are tested. It writes the point as three floats, starting at nearest.x.
bool FindNearest(const dtNavMeshQuery& query, const dtQueryFilter* filter, glm::vec3 pos,
                 glm::vec3 halfExtents, dtPolyRef& ref, glm::vec3& nearest) {
    // Cleared before the early return, so a point that is not finite cannot leave an old polygon
    // in the caller's ref.
    ref = 0;
    if (!IsFinite(pos) || !IsFinite(halfExtents)) return false;
    return dtStatusSucceed(
               query.findNearestPoly(Ptr(pos), Ptr(halfExtents), filter, &ref, &nearest.x)) &&
           ref != 0;
}

// Moves from pos, which must already lie on ref, towards to and stops at the mesh's edges. The
// polygons crossed are listed in visited, with the one it ended in last.
bool Slide(const dtNavMeshQuery& query, const dtQueryFilter* filter, dtPolyRef ref, glm::vec3 pos,
           glm::vec3 to, glm::vec3& reached, dtPolyRef (&visited)[kMaxVisited], int& visitedCount) {
    visitedCount = 0;
    if (!IsFinite(to) ||
        dtStatusFailed(query.moveAlongSurface(ref, Ptr(pos), Ptr(to), filter, &reached.x, visited,
                                              &visitedCount, kMaxVisited)) ||
        visitedCount == 0)
        return false;
    // moveAlongSurface does not settle its result on the surface, so the height is read from the
    // last polygon visited.
    reached.y = SurfaceHeight(query, visited[visitedCount - 1], reached);
    return true;
}

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

bool NavMesh::IsBuilt() const {
    return m_impl != nullptr;
}

int NavMesh::PolygonCount() const {
    return m_impl ? m_impl->polygonCount : 0;
}

std::optional<glm::vec3> NavMesh::NearestPoint(glm::vec3 pos, glm::vec3 halfExtents) const {
    dtPolyRef ref = 0;
    glm::vec3 nearest{};
    if (!m_impl || !FindNearest(*m_impl->query, &m_impl->filter, pos, halfExtents, ref, nearest))
        return std::nullopt;
    return nearest;
}

// With the floor at 1.0 and pos at 1.2, a maxHeightDiff of 0.25 gives true and 0.1 gives false.
bool NavMesh::IsOnMesh(glm::vec3 pos, float maxHeightDiff) const {
    // A thin column: only polygons straight above or below pos are candidates. A point on a
    // polygon's border (where a move against an edge stops) counts as on it.
    constexpr float kBorder = 1e-3f;
    dtPolyRef ref = 0;
    glm::vec3 nearest{};
    // Detour picks polygons whose bounds touch the box, so the nearest point can still lie outside
    // it and is measured again. A negative or NaN maxHeightDiff fails the first comparison.
    return m_impl && maxHeightDiff >= 0.0f &&
           FindNearest(*m_impl->query, &m_impl->filter, pos, {kBorder, maxHeightDiff, kBorder}, ref,
                       nearest) &&
           std::abs(nearest.x - pos.x) <= kBorder && std::abs(nearest.z - pos.z) <= kBorder &&
           std::abs(nearest.y - pos.y) <= maxHeightDiff;
}

// An edge in the way shortens the move rather than failing it. The result is empty when no polygon
// is near from or when to is not finite.
std::optional<glm::vec3> NavMesh::MoveAlongSurface(glm::vec3 from, glm::vec3 to) const {
    dtPolyRef ref = 0;
    glm::vec3 start{};
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    glm::vec3 reached{};
    if (!m_impl ||
        !FindNearest(*m_impl->query, &m_impl->filter, from, kSearchHalfExtents, ref, start) ||
        !Slide(*m_impl->query, &m_impl->filter, ref, start, to, reached, visited, visitedCount))
        return std::nullopt;
    return reached;
}

std::uint64_t NavMesh::Generation() const {
    return m_impl ? m_impl->generation : 0;
}

// Gives the last corner alone. A path with more than kMaxPathCorners corners is cut there, so the
// result is then the last corner that fitted.
std::optional<glm::vec3> NavMesh::FindPathEnd(glm::vec3 from, glm::vec3 to) const {
    // FindPath's steps, on buffers of the stack.
    dtPolyRef startRef = 0, endRef = 0;
    glm::vec3 start{}, end{};
    if (!m_impl ||
        !FindNearest(*m_impl->query, &m_impl->filter, from, kSearchHalfExtents, startRef, start) ||
        !FindNearest(*m_impl->query, &m_impl->filter, to, kSearchHalfExtents, endRef, end))
        return std::nullopt;
    dtPolyRef polygons[kMaxPathCorners];
    int polygonCount = 0;
    if (dtStatusFailed(m_impl->query->findPath(startRef, endRef, Ptr(start), Ptr(end),
                                               &m_impl->filter, polygons, &polygonCount,
                                               kMaxPathCorners)) ||
        polygonCount == 0)
        return std::nullopt;
    glm::vec3 goal = end;
    // Another last polygon than endRef means the goal was not reached, for instance because it is
    // on a separate island.
    if (polygons[polygonCount - 1] != endRef)
        m_impl->query->closestPointOnPoly(polygons[polygonCount - 1], Ptr(end), &goal.x, nullptr);
    float points[kMaxPathCorners * 3];
    int pointCount = 0;
    if (dtStatusFailed(m_impl->query->findStraightPath(Ptr(start), Ptr(goal), polygons,
                                                       polygonCount, points, nullptr, nullptr,
                                                       &pointCount, kMaxPathCorners)) ||
        pointCount == 0)
        return std::nullopt;
    // Each corner takes three floats: with 3 corners the last starts at index 6. The check for
    // zero corners above keeps this index from going below 0.
    return ToVec3(&points[static_cast<std::size_t>(pointCount - 1) * 3]);
}

// Works in two stages: findPath gives the chain of polygons, and findStraightPath pulls a line
// taut through it to get the corners, from start to goal. Two different points inside one polygon
// give just those two corners. An empty list means that no path was found.
std::vector<glm::vec3> NavMesh::FindPath(glm::vec3 from, glm::vec3 to) const {
    std::vector<glm::vec3> corners;
    dtPolyRef startRef = 0, endRef = 0;
    glm::vec3 start{}, end{};
    if (!m_impl ||
        !FindNearest(*m_impl->query, &m_impl->filter, from, kSearchHalfExtents, startRef, start) ||
        !FindNearest(*m_impl->query, &m_impl->filter, to, kSearchHalfExtents, endRef, end))
        return corners;
    std::vector<dtPolyRef> polygons(kMaxPathCorners);
    int polygonCount = 0;
    if (dtStatusFailed(m_impl->query->findPath(startRef, endRef, Ptr(start), Ptr(end),
                                               &m_impl->filter, polygons.data(), &polygonCount,
                                               kMaxPathCorners)) ||
        polygonCount == 0)
        return corners;
    // A partial path ends in the reachable polygon nearest the goal: aim at its closest point.
    glm::vec3 goal = end;
    if (polygons[polygonCount - 1] != endRef)
        m_impl->query->closestPointOnPoly(polygons[polygonCount - 1], Ptr(end), &goal.x, nullptr);
    std::vector<float> points(static_cast<std::size_t>(kMaxPathCorners) * 3);
    int pointCount = 0;
    // A count of zero needs no test here, as the loop below then returns an empty list.
    if (dtStatusFailed(m_impl->query->findStraightPath(Ptr(start), Ptr(goal), polygons.data(),
                                                       polygonCount, points.data(), nullptr,
                                                       nullptr, &pointCount, kMaxPathCorners)))
        return corners;
    corners.reserve(static_cast<std::size_t>(pointCount));
    for (int i = 0; i < pointCount; ++i)
        corners.push_back(ToVec3(&points[static_cast<std::size_t>(i) * 3]));
    return corners;
}

}  // namespace Engine
