#include "Engine/NavMeshBuilder.h"

#include "Engine/Fingerprint.h"
#include "Engine/Log.h"
#include "Engine/NavMesh.h"
#include "Engine/UserCache.h"
#include "NavDetour.h"
#include "NavTileCheck.h"

#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <utility>

namespace Engine {
namespace {

// Recast packs a span's cell index in 24 bits; 2048 x 2048 cells stays well inside.
constexpr int kMaxGridSide = 2048;
// Detour's polygons have at most six corners.
constexpr int kVertsPerPoly = DT_VERTS_PER_POLYGON;

void Fail(const std::string& why) {
    Log::Error("Navigation mesh not built: " + why);
}

// Passes Recast's own warnings and errors to the log; progress lines are dropped.
class BuildContext : public rcContext {
public:
    // rcContext(true) switches on logging and timers together, so the timers are switched off
    // again here.
    BuildContext() : rcContext(true) { enableTimer(false); }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        const std::string line = "Recast: " + std::string(msg, static_cast<size_t>(len));
        if (category == RC_LOG_ERROR) Log::Error(line);
        if (category == RC_LOG_WARNING) Log::Warning(line);
    }
};

// Recast frees each kind of object with its own function; the overload for the pointer's type
// picks the matching one, so an early return in BuildTile releases whatever was allocated so far.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// A count from a float setting; huge settings clamp rather than overflow.
int ToCount(float v) {
    // The fraction is cut off and a negative value becomes 0. The upper limit of 1e7 fits an int,
    // so the cast cannot overflow.
    return static_cast<int>(std::clamp(v, 0.0f, 1e7f));
}
// Whole cells in a length, forgiving float noise (2.0 / 0.2 is not quite 10).
constexpr float kCellNoise = 1e-3f;  // cells
int CellsCeil(float length, float cell) {
    return ToCount(std::ceil(length / cell - kCellNoise));
}
// The counterpart for climb, where a cell too many would let agents step higher than they can. A
// quotient of 9.9999 gives 10, and 2.5 gives 2.
int CellsFloor(float length, float cell) {
    return ToCount(std::floor(length / cell + kCellNoise));
}

// Names the first bad setting, or returns empty.
std::string BadSetting(const NavMeshSettings& s) {
    if (!Positive(s.cellSize)) return "cellSize must be above 0";
    if (!Positive(s.cellHeight)) return "cellHeight must be above 0";
    if (!NonNegative(s.agentRadius)) return "agentRadius must be 0 or more";
    if (!Positive(s.agentHeight)) return "agentHeight must be above 0";
    if (!NonNegative(s.agentMaxClimb)) return "agentMaxClimb must be 0 or more";
    // Written as a negated range so that a NaN, which fails both comparisons, is refused as well.
    if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f))
        return "agentMaxSlope must be from 0 to below 90 degrees";
    if (!NonNegative(s.regionMinSize) || !NonNegative(s.regionMergeSize))
        return "region sizes must be 0 or more";
    if (!NonNegative(s.edgeMaxLength) || !NonNegative(s.edgeMaxError))
        return "edge limits must be 0 or more";
    if (!NonNegative(s.detailSampleDistance) || !NonNegative(s.detailSampleMaxError))
        return "detail sampling must be 0 or more";
    // Recast wants a walkable height of 3 cells or more. With cellHeight 0.2, an agent 0.5 high
    // takes 3 cells and passes, and one 0.4 high takes 2 and is refused. The division relies on
    // cellHeight having been checked above.
    if (CellsCeil(s.agentHeight, s.cellHeight) < 3)
        return "agentHeight must be at least 3 cell heights";
    return {};
}

// Convex hull of points on the ground (x, z), counter-clockwise; fewer than 3 when degenerate.
std::vector<glm::vec2> GroundHull(std::span<const glm::vec3> points) {
    // Andrew's monotone chain: sort the points, then walk them forwards for the lower side and
    // backwards for the upper. The y of each vec2 holds the world z.
    std::vector<glm::vec2> p;
    p.reserve(points.size());
    for (const auto& v : points)
        p.emplace_back(v.x, v.z);
    // Sorting by x and then z gives the chains their order and puts equal points side by side,
    // which std::unique needs.
    std::sort(p.begin(), p.end(),
              [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return {};
    // Positive when the path o, a, b turns left, zero when the three lie on one line.
    const auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    // The lower chain pushes at most n points and the upper at most n - 1, so 2n slots are enough
    // even before any are dropped.
    std::vector<glm::vec2> hull(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {  // lower chain
        // Dropping on 0 as well as on right turns removes points in the middle of a straight edge.
        // For the unit square, (0,1) is dropped when (1,0) arrives, as the turn there is -1.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0.0f)
            --k;
        hull[k++] = p[i];
    }
    // The loop's test lowers i before the first pass, so it begins at the last point but one; the
    // last already ends the lower chain. `lower` keeps the pops from eating into that chain.
    for (size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {  // upper chain
        while (k >= lower && cross(hull[k - 2], hull[k - 1], p[i]) <= 0.0f)
            --k;
        hull[k++] = p[i];
    }
    // The upper chain ends on the starting point again, so the repeat is cut. The unit square
    // leaves k at 5 and a hull of (0,0), (1,0), (1,1), (0,1).
    hull.resize(k - 1);
    // Points all on one line come out as just their two ends, which enclose nothing.
    if (hull.size() < 3) hull.clear();
    return hull;
}

// The cache file: a header, then the Detour tile's bytes as Detour made them.
constexpr char kCacheMagic[4] = {'N', 'A', 'V', 'C'};
// Both the header check and CacheKey use this. Raise it when the header's layout or the way
// BuildTile makes tiles changes, because the key otherwise covers inputs and not code.
constexpr std::uint32_t kCacheVersion = 2;
// Written and read as raw memory, in the machine's own byte order, so field order and sizes are
// the file format.
struct CacheHeader {
    char magic[4];
    std::uint32_t version;
    std::uint64_t key;
    std::int32_t polygonCount;
    std::uint32_t size;
    std::uint64_t checksum;  // of the polygon count and the tile's bytes (TileChecksum)
};

// The hash of the count is the starting value for the hash of the bytes, so a change to either one
// shows.
std::uint64_t TileChecksum(std::int32_t polygonCount, const unsigned char* data, std::size_t size) {
    return Engine::Fnv1a(Engine::Fnv1a(&polygonCount, sizeof polygonCount), data, size);
}

// A tile read from the cache, in Detour's allocator (the mesh frees it).
struct CachedTile {
    // Null until allocated and again after Release; the destructor frees only what is still held.
    unsigned char* data = nullptr;
    int size = 0;
    int polygonCount = 0;
    CachedTile() = default;
    CachedTile(const CachedTile&) = delete;
    CachedTile& operator=(const CachedTile&) = delete;
    ~CachedTile() {
        if (data) dtFree(data);
    }
    // Hands the bytes to the caller, who must then see to freeing them. `size` and `polygonCount`
    // stay readable.
    unsigned char* Release() { return std::exchange(data, nullptr); }
};

// 256 MiB. It keeps a damaged size field from asking for a huge allocation, and keeps the size
// within an int for the cast in ReadCache.
constexpr std::uint32_t kMaxCachedTile = 256u << 20;

// Reads the cache file's tile when it is the mesh of this key and sound in every part. A file
// that is missing or belongs to other geometry (or another format version) is a plain miss; one
// that is there for this geometry but cut, changed or malformed sets `damage` to why: nothing
// in it is used, and the caller rebuilds and rewrites it.
std::unique_ptr<CachedTile> ReadCache(const std::string& file, std::uint64_t key,
                                      std::string& damage) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return nullptr;  // none yet
    // A FIFO or a device would block the launch or never end.
    if (!S_ISREG(st.st_mode)) {
        damage = "not a regular file";
        return nullptr;
    }
    if (static_cast<std::uint64_t>(st.st_size) > sizeof(CacheHeader) + kMaxCachedTile) {
        damage = "larger than any mesh";
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    CacheHeader header{};
    if (!in) return nullptr;
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) {
        damage = "shorter than its header";
        return nullptr;
    }
    if (std::memcmp(header.magic, kCacheMagic, sizeof kCacheMagic) != 0) {
        damage = "not a navigation mesh cache";
        return nullptr;
    }
    if (header.version != kCacheVersion || header.key != key) return nullptr;  // stale
    if (header.polygonCount <= 0 || header.size == 0 || header.size > kMaxCachedTile ||
        sizeof header + header.size != static_cast<std::uint64_t>(st.st_size)) {
        damage = "its header does not fit its size";
        return nullptr;
    }
    auto tile = std::make_unique<CachedTile>();
    tile->data = static_cast<unsigned char*>(dtAlloc(header.size, DT_ALLOC_PERM));
    if (!tile->data) return nullptr;
    tile->size = static_cast<int>(header.size);
    tile->polygonCount = header.polygonCount;
    if (!in.read(reinterpret_cast<char*>(tile->data), header.size) ||
        in.peek() != std::ifstream::traits_type::eof()) {
        damage = "its size changed while it was read";
        return nullptr;
    }
    if (TileChecksum(header.polygonCount, tile->data, header.size) != header.checksum) {
        damage = "its checksum does not match";
        return nullptr;
    }
    // The checksum only tells a torn or flipped file: anyone can recompute it.
    damage = NavTileProblem(tile->data, header.size, header.polygonCount);
    if (!damage.empty()) return nullptr;
    return tile;
}

// Written beside and renamed over, so that a reader (another copy of the program) never sees
// half a file. A cache that cannot be written is said once a run.
bool WriteCache(const std::string& file, std::uint64_t key, const unsigned char* data, int size,
                int polygonCount) {
    static bool s_warned = false;
    const auto warn = [&](const std::string& why) {
        if (s_warned) return;
        s_warned = true;
        Log::Warning("Navigation mesh cache " + file + ": " + why +
                     "; the mesh is built each time");
    };
    const std::filesystem::path path(file);
    if (path.has_parent_path() && !MakeOwnerOnlyDirectories(path.parent_path())) {
        warn("cannot create its folder");
        return false;
    }
    CacheHeader header{};
    std::memcpy(header.magic, kCacheMagic, sizeof kCacheMagic);
    header.version = kCacheVersion;
    header.key = key;
    header.polygonCount = polygonCount;
    header.size = static_cast<std::uint32_t>(size);
    header.checksum = TileChecksum(polygonCount, data, static_cast<std::size_t>(size));
    const std::string temp = file + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(data), size);
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            warn("cannot be written");
            return false;
        }
    }
    ::chmod(temp.c_str(), 0600);
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        std::remove(temp.c_str());
        warn("cannot be replaced");
        return false;
    }
    return true;
}

// Makes `data` (dtAlloc'd, owned from here on) the mesh. A tile from the cache that Detour
// refuses fails quietly: the caller builds anew.
bool AdoptTile(NavMesh& mesh, unsigned char* data, int dataSize, int polygonCount, bool quiet) {
    // Returns false so that each failing path can report and leave in one statement.
    const auto fail = [&](const std::string& why) {
        if (!quiet) Fail(why);
        return false;
    };
    // Everything is set up in a separate Impl and handed over last, so a failure leaves `mesh` as
    // the caller had it.
    auto impl = std::make_shared<NavMesh::Impl>();
    impl->mesh = dtAllocNavMesh();
    if (!impl->mesh) {
        dtFree(data);
        return fail("out of memory for the Detour mesh");
    }
    // The mesh owns the tile data once init succeeds.
    if (dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        // A failed init does not take the bytes, so they are still ours to free.
        dtFree(data);
        return fail("Detour rejected the tile");
    }
    // From here the Detour mesh owns the bytes through DT_TILE_FREE_DATA. A failure below must not
    // call dtFree on them, or they would be freed twice.
    impl->query = dtAllocNavMeshQuery();
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, kQueryNodes)))
        return fail("out of memory for the mesh query");
    impl->polygonCount = polygonCount;
    NavMeshAccess::Set(mesh, std::move(impl));
    return true;
}

}  // namespace

// The settings are not checked here; Build does that before using them.
NavMeshBuilder::NavMeshBuilder(const NavMeshSettings& settings) : m_settings(settings) {}

// Checks everything before storing anything, so a refused call leaves the builder unchanged.
// Indices count from the start of this call's own vertices.
bool NavMeshBuilder::AddTriangles(std::span<const glm::vec3> vertices,
                                  std::span<const std::uint32_t> indices, NavArea area) {
    if (indices.size() % 3 != 0) {
        Log::Error("Navigation geometry rejected: " + std::to_string(indices.size()) +
                   " indices is not a whole number of triangles");
        return false;
    }
    for (const auto index : indices) {
        if (index >= vertices.size()) {
            Log::Error("Navigation geometry rejected: index " + std::to_string(index) +
                       " is past the " + std::to_string(vertices.size()) + " vertices");
            return false;
        }
    }
    for (const auto& v : vertices) {
        if (!IsFinite(v)) {
            Log::Error("Navigation geometry rejected: a vertex is not a finite number");
            return false;
        }
    }
    Soup& soup = area == NavArea::Walkable ? m_walkable : m_obstacles;
    // Vertices are stored as flat x, y, z floats, hence the division by 3. If the soup already
    // holds 8 vertices, this call's index 2 is stored as 10.
    const size_t base = soup.vertices.size() / 3;
    // Recast takes vertex counts and indices as int.
    if (base + vertices.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        Log::Error("Navigation geometry rejected: too many vertices");
        return false;
    }
    for (const auto& v : vertices)
        soup.vertices.insert(soup.vertices.end(), {v.x, v.y, v.z});
    for (const auto index : indices)
        soup.triangles.push_back(static_cast<int>(base + index));

    // One call counts as one solid: its outline is the convex hull of all the vertices passed, so
    // two separate obstacles given together also block the ground between them. Add each one in
    // its own call.
    if (area == NavArea::Obstacle && !vertices.empty()) {
        Obstacle obstacle;
        // Recast wants the outline as x, y, z triples and ignores the y, so 0 fills it; corner.y
        // is the world z.
        for (const auto& corner : GroundHull(vertices))
            obstacle.outline.insert(obstacle.outline.end(), {corner.x, 0.0f, corner.y});
        const auto [low, high] = std::minmax_element(vertices.begin(), vertices.end(),
                                                     [](auto& a, auto& b) { return a.y < b.y; });
        obstacle.minY = low->y;
        obstacle.maxY = high->y;
        // A flat or edge-on solid has no inside; its rasterized faces still block.
        if (!obstacle.outline.empty()) m_obstacleOutlines.push_back(std::move(obstacle));
    }
    return true;
}

bool NavMeshBuilder::AddBox(const glm::mat4& worldFromBox, glm::vec3 size, NavArea area) {
    const glm::vec3 half = 0.5f * size;
    std::array<glm::vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // Each bit of the corner's number picks the sign on one axis. Corner 5 is binary 101: +x,
        // -y, +z.
        const glm::vec4 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                              (i & 4) ? half.z : -half.z, 1.0f};
        corners[i] = glm::vec3(worldFromBox * local);
    }
    const glm::vec3 centre = glm::vec3(worldFromBox[3]);
    std::vector<std::uint32_t> indices;
    indices.reserve(36);
    for (int axis = 0; axis < 3; ++axis) {
        // The bits of the two axes that span the face. For axis 0 and side 1, u is 2, v is 4 and
        // base is 1, giving corners 1, 3, 7, 5 and the triangles 1-3-7 and 1-7-5.
        const int u = 1 << ((axis + 1) % 3);
        const int v = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            const std::uint32_t base = side ? (1u << axis) : 0u;
            const std::uint32_t quad[4] = {base, base | u, base | u | v, base | v};
            for (int t = 0; t < 2; ++t) {
                std::uint32_t a = quad[0], b = quad[1 + t], c = quad[2 + t];
                // Wind outwards whatever the transform does (mirroring included).
                const glm::vec3 normal =
                    glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
                // The sum minus three centres points from the box's centre towards the triangle. A
                // negative dot product means the normal faces inwards; left so, a walkable top
                // would face down and Recast would not mark it walkable.
                if (glm::dot(normal, corners[a] + corners[b] + corners[c] - 3.0f * centre) < 0)
                    std::swap(b, c);
                indices.insert(indices.end(), {a, b, c});
            }
        }
    }
    // For an obstacle this also records the outline. A tilted box therefore blocks its whole
    // footprint from its lowest to its highest corner.
    return AddTriangles(corners, indices, area);
}

// The outlines must go together with the obstacle triangles they came from. The settings stay.
void NavMeshBuilder::Clear() {
    m_walkable = {};
    m_obstacles = {};
    m_obstacleOutlines.clear();
}

int NavMeshBuilder::TriangleCount() const {
    return static_cast<int>((m_walkable.triangles.size() + m_obstacles.triangles.size()) / 3);
}

// An empty file name means that no cache is read or written.
bool NavMeshBuilder::Build(NavMesh& mesh) const {
    return Build(mesh, std::string());
}

// There is one file for all meshes, so a build with other inputs replaces the one before. An empty
// result makes Build work without a cache.
std::string NavMeshBuilder::DefaultCacheFile() {
    const std::string folder = UserCacheFolder("navmesh");
    return folder.empty() ? folder : folder + "/last.navmesh";
}

// Hashes raw bytes in a fixed order. The same triangles added in another order give another key,
// which costs a rebuild but never loads a wrong match for that reason.
std::uint64_t NavMeshBuilder::CacheKey() const {
    std::uint64_t h = Engine::kFnv1aStart;
    const auto add = [&h](const void* bytes, std::size_t size) {
        h = Engine::Fnv1a(h, bytes, size);
    };
    const auto addValue = [&add](const auto& value) { add(&value, sizeof value); };
    addValue(kCacheVersion);
    // A Detour with another tile format must not be given old tiles.
    addValue(static_cast<std::int32_t>(DT_NAVMESH_VERSION));
    addValue(static_cast<std::int32_t>(kVertsPerPoly));
    const NavMeshSettings& s = m_settings;
    // A new setting that affects the tile has to be added to this list, or changing it would still
    // load the old tile.
    for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb,
                    s.agentMaxSlope, s.regionMinSize, s.regionMergeSize, s.edgeMaxLength,
                    s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
        addValue(f);
    // Each list with its length first, so that no two different inputs run together alike.
    const auto addList = [&](const auto& list) {
        // Without lengths, the lists {1, 2} and {3} would hash the same as {1} and {2, 3}.
        addValue(static_cast<std::uint64_t>(list.size()));
        add(list.data(), list.size() * sizeof(list[0]));
    };
    for (const Soup* soup : {&m_walkable, &m_obstacles}) {
        addList(soup->vertices);
        addList(soup->triangles);
    }
    addValue(static_cast<std::uint64_t>(m_obstacleOutlines.size()));
    for (const Obstacle& o : m_obstacleOutlines) {
        addList(o.outline);
        addValue(o.minY);
        addValue(o.maxY);
    }
    return h;
}

bool NavMeshBuilder::Build(NavMesh& mesh, const std::string& cacheFile) const {
    if (const std::string bad = BadSetting(m_settings); !bad.empty()) {
        Fail("bad settings: " + bad);
        return false;
    }
    if (m_walkable.triangles.empty()) {
        Fail("no walkable geometry");
        return false;
    }
    const std::uint64_t key = cacheFile.empty() ? 0 : CacheKey();
    bool damagedCache = false;
    if (!cacheFile.empty()) {
        std::string damage;
        if (auto cached = ReadCache(cacheFile, key, damage)) {
            const int polygons = cached->polygonCount;
            if (AdoptTile(mesh, cached->Release(), cached->size, polygons, /*quiet=*/true))
                return true;
            damage = "Detour refused its tile";
        }
        // Said once: the build below replaces the file (or removes it when it cannot).
        if (!damage.empty()) {
            Log::Warning("Navigation mesh cache " + cacheFile + " is damaged (" + damage +
                         "); building the mesh anew");
            damagedCache = true;
        }
    }
    unsigned char* data = nullptr;
    int dataSize = 0, polygonCount = 0;
    if (!BuildTile(data, dataSize, polygonCount)) return false;
    if (!cacheFile.empty() && !WriteCache(cacheFile, key, data, dataSize, polygonCount) &&
        damagedCache)
        std::remove(cacheFile.c_str());
    return AdoptTile(mesh, data, dataSize, polygonCount, /*quiet=*/false);
}

// Goes from triangles to solid spans, open space, regions, contours, polygons and finally the
// tile. On success the caller owns `data`, which Detour allocated with dtAlloc; the failing paths
// leave nothing for the caller to free.
bool NavMeshBuilder::BuildTile(unsigned char*& data, int& dataSize, int& polygonCount) const {
    const NavMeshSettings& s = m_settings;
    BuildContext ctx;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so that rounding to cells errs towards a
    // more cautious agent.
    cfg.walkableHeight = CellsCeil(s.agentHeight, s.cellHeight);
    cfg.walkableClimb = CellsFloor(s.agentMaxClimb, s.cellHeight);
    cfg.walkableRadius = CellsCeil(s.agentRadius, s.cellSize);
    // In cells. A result of 0 makes Recast leave long edges unsplit.
    cfg.maxEdgeLen = ToCount(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The setting is the side of a square in cells and Recast wants an area: 8 becomes 64.
    cfg.minRegionArea = ToCount(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = ToCount(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = kVertsPerPoly;
    // The setting is in cells and Recast takes world units: 6 at cellSize 0.3 gives 1.8. Below 1
    // it becomes 0, which turns interior sampling off.
    cfg.detailSampleDist =
        s.detailSampleDistance < 1.0f ? 0.0f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;

    // The grid covers the walkable geometry; obstacles matter only where they meet it, and only
    // up to the clearance an agent needs above the highest floor.
    const int walkableVerts = static_cast<int>(m_walkable.vertices.size() / 3);
    rcCalcBounds(m_walkable.vertices.data(), walkableVerts, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight + 2.0f * s.cellHeight;
    // Recast rounds a surface up to the next cell height. Starting the grid a hair above a
    // whole number of cell heights keeps a surface at such a height (floors at 0, 0.5, 1...)
    // where it is instead of a cell above it.
    cfg.bmin[1] = (std::floor(cfg.bmin[1] / cfg.ch) - 1.0f) * cfg.ch + 0.01f * cfg.ch;
    // Checked in floats: Recast's own count would overflow on absurd sizes.
    const float cellsX = (cfg.bmax[0] - cfg.bmin[0]) / cfg.cs;
    const float cellsZ = (cfg.bmax[2] - cfg.bmin[2]) / cfg.cs;
    // Negated so that a NaN is refused too. At a cellSize of 0.3 the limit is about 614 units a
    // side.
    if (!(cellsX <= kMaxGridSide) || !(cellsZ <= kMaxGridSide)) {
        Fail("the walkable area is " + std::to_string(ToCount(cellsX)) + " x " +
             std::to_string(ToCount(cellsZ)) + " cells, more than " + std::to_string(kMaxGridSide) +
             " on a side; use a larger cellSize");
        return false;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Span heights have a limited number of bits. For a floor at 0, cellHeight 0.2 and an agent 2
    // high, the grid runs from -0.198 to 2.4, or 12.99 cells. The floor lies 0.99 cells up and
    // rounds to 1, which is a height of 0.002.
    if ((cfg.bmax[1] - cfg.bmin[1]) / cfg.ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
        Fail("the walkable geometry is too tall for cellHeight");
        return false;
    }
    // rcCalcGridSize rounds to the nearest cell, so a strip less than half a cell wide comes out
    // as 0.
    if (cfg.width == 0 || cfg.height == 0) {
        Fail("the walkable geometry has no extent on the ground");
        return false;
    }

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        Fail("out of memory for the height field");
        return false;
    }

    // Walkable triangles first: where an obstacle's span merges with a floor span at the same
    // top, the later one's area would otherwise win the walkable flag back.
    const int walkableTris = static_cast<int>(m_walkable.triangles.size() / 3);
    // Recast's marking only sets triangles within the slope limit. Steeper ones keep the null area
    // but are still rasterized, so they block.
    std::vector<unsigned char> areas(static_cast<size_t>(walkableTris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, m_walkable.vertices.data(), walkableVerts,
                            m_walkable.triangles.data(), walkableTris, areas.data());
    bool rasterized = rcRasterizeTriangles(&ctx, m_walkable.vertices.data(), walkableVerts,
                                           m_walkable.triangles.data(), areas.data(), walkableTris,
                                           *solid, cfg.walkableClimb);
    if (rasterized && !m_obstacles.triangles.empty()) {
        const int obstacleTris = static_cast<int>(m_obstacles.triangles.size() / 3);
        // Obstacle triangles are not put through the slope marking, so even a level top enters as
        // unwalkable.
        areas.assign(static_cast<size_t>(obstacleTris), RC_NULL_AREA);
        rasterized = rcRasterizeTriangles(
            &ctx, m_obstacles.vertices.data(), static_cast<int>(m_obstacles.vertices.size() / 3),
            m_obstacles.triangles.data(), areas.data(), obstacleTris, *solid, cfg.walkableClimb);
    }
    if (!rasterized) {
        Fail("rasterizing the geometry failed");
        return false;
    }

    // This filter comes first because it can make spans walkable again, such as a kerb within
    // climbing height. The next two only take away: spans beside a drop, then spans with too
    // little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        Fail("building the compact height field failed");
        return false;
    }
    // The compact field holds what the later steps need, so the larger one is released early to
    // save memory.
    solid.reset();

    // The inside of a solid is hollow to the rasterizer; clear it before the radius erodes, so
    // agents keep their radius from obstacles too. A cell more on top, as surfaces round up.
    for (const auto& obstacle : m_obstacleOutlines) {
        // Clears only spans whose floor lies within the given heights, so ground well below a
        // raised obstacle stays walkable if the headroom allows.
        rcMarkConvexPolyArea(&ctx, obstacle.outline.data(),
                             static_cast<int>(obstacle.outline.size() / 3), obstacle.minY,
                             obstacle.maxY + cfg.ch, RC_NULL_AREA, *chf);
    }
    // The order matters: eroding changes the area the distance field measures, and the regions are
    // grown from that field. The border is 0 because the mesh is a single tile.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        Fail("partitioning the walkable area failed");
        return false;
    }

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    // Each step reads the one before it, and || stops the chain at the first failure.
    if (!contours || !polys || !detail ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
        !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys) ||
        !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *detail)) {
        Fail("building polygons failed");
        return false;
    }
    // Checked here because Detour also refuses an empty mesh, and the message below would then
    // wrongly blame its size.
    if (polys->npolys == 0) {
        Fail("no walkable area is left once the agent's radius, height and climb apply");
        return false;
    }
    // Recast leaves the flags at 0, and a Detour query filter passes only polygons that have one
    // of its included flags.
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    // These are borrowed pointers: `polys` and `detail` must live until dtCreateNavMeshData has
    // copied them into the tile.
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in world units, unlike the cell counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree lets queries find polygons near a point without testing each one.
    params.buildBvTree = true;

    // Detour numbers a tile's vertices in 16 bits, hence the limit in the message.
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        Fail("the polygons do not fit one Detour tile (" + std::to_string(polys->nverts) +
             " vertices, 65534 at most)");
        return false;
    }
    polygonCount = polys->npolys;
    return true;
}

}  // namespace Engine
