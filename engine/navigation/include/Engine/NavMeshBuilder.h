#pragma once
// Builds a navigation mesh at once from world-space geometry: walkable triangles (floors, ramps,
// platform tops) and blocking solids (walls, props). It knows no scene: the caller gathers the
// geometry of the active objects and hands it over here.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class NavMesh;

// Build settings in world units; the defaults suit human-sized characters. The surface keeps
// agentRadius from walls and up to a cell more from drop-offs (floor edges), and lies at most a
// cell height above the geometry (more on slopes, by their rise over half a cell). A slope is
// walked when no steeper than agentMaxSlope and when its rise over two cells is within the
// climb: with the defaults, up to about 38 degrees.
struct NavMeshSettings {
    // Voxel size across (x, z). A quarter unit is half the agent radius, so the radius shrinks
    // the surface by exactly two cells and walls are followed within a quarter unit; a 100 x 100
    // floor is 400 x 400 cells. Larger cells build faster, smaller ones hug corners closer.
    float cellSize = 0.25f;
    // Voxel size up (y). Surfaces come out at most this much above the geometry, and exactly
    // on it at whole multiples of it; the climb and the height below are whole numbers of it.
    float cellHeight = 0.1f;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;           // clearance needed under ceilings and overhangs
    float agentMaxClimb = 0.4f;         // highest step walked up or down
    float agentMaxSlope = 45.0f;        // degrees; steeper triangles are not walked on
    float regionMinSize = 8.0f;         // cells along a side; smaller islands are dropped
    float regionMergeSize = 20.0f;      // cells along a side; smaller regions merge into neighbours
    float edgeMaxLength = 12.0f;        // units; longer border edges are split
    float edgeMaxError = 1.3f;          // cells a border may stray from the voxel outline
    float detailSampleDistance = 6.0f;  // cells between height samples; below 1, none
    float detailSampleMaxError = 1.0f;  // cell heights the surface may stray from the geometry
};

// What added geometry is for.
enum class NavArea {
    Walkable,  // its upward faces no steeper than the max slope are walked on
    Obstacle,  // one convex solid: nothing inside its outline, below its top, is walkable
};

class NavMeshBuilder {
public:
    explicit NavMeshBuilder(const NavMeshSettings& settings = {});

    // Returns the settings the build uses.
    const NavMeshSettings& Settings() const { return m_settings; }

    // Adds triangles, three indices each, wound counter-clockwise seen from their front (the
    // normal is cross(b - a, c - a)). An obstacle counts as the convex hull of its vertices.
    // Returns false, logging why and adding nothing, on an index out of range or a vertex that
    // is not finite.
    bool AddTriangles(std::span<const glm::vec3> vertices, std::span<const std::uint32_t> indices,
                      NavArea area);
    // Adds a box of the given full size centred on the origin of `worldFromBox`. Returns false,
    // logging why, when the transform or the size is not finite.
    bool AddBox(const glm::mat4& worldFromBox, glm::vec3 size, NavArea area);
    // Forgets all added geometry.
    void Clear();
    // Returns the number of triangles added so far.
    int TriangleCount() const;

    // Builds the mesh from everything added. On failure logs the reason and returns false,
    // leaving `mesh` as it was.
    bool Build(NavMesh& mesh) const;
    // The same, with a cache file: a mesh built before from the very same geometry and
    // settings (the file holds the last one, under a key of everything the build reads) is
    // read from it instead of built again; otherwise the mesh is built and written there. A
    // missing or stale file only means a build. A file for this geometry is trusted only once
    // its whole structure checks out (every count and index of the tile against its size, as
    // Detour itself does not check them); on any doubt it is said once in the log, and the
    // mesh is built and written over it. An empty name means no cache.
    bool Build(NavMesh& mesh, const std::string& cacheFile) const;
    // The cache file of the user's cache folder (XDG_CACHE_HOME or ~/.cache); empty when
    // neither is known.
    static std::string DefaultCacheFile();

private:
    struct Soup {
        std::vector<float> vertices;  // x, y, z
        std::vector<int> triangles;   // three vertex indices each
    };
    // A solid's outline on the ground (x, z) and its height range.
    struct Obstacle {
        std::vector<float> outline;  // x, y, z per corner, convex, y unused
        float minY = 0.0f;
        float maxY = 0.0f;
    };

    std::uint64_t CacheKey() const;
    // Recast's part: the Detour tile of everything added (dtAlloc'd), or false (logged).
    bool BuildTile(unsigned char*& data, int& dataSize, int& polygonCount) const;

    NavMeshSettings m_settings;
    Soup m_walkable;
    Soup m_obstacles;
    std::vector<Obstacle> m_obstacleOutlines;
};

}  // namespace Engine
