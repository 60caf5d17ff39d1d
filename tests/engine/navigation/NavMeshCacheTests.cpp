// The navigation mesh's cache file: the last mesh, read back for the very same geometry.
#include "Engine/Fingerprint.h"
#include "Engine/Log.h"
#include "Engine/NavMesh.h"
#include "Engine/NavMeshBuilder.h"
#include "NavTestLevels.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Engine {
namespace {

using namespace Engine::Testing;
namespace fs = std::filesystem;

class NavMeshCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("navmesh-cache-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        file = (dir / "sub" / "last.navmesh").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // The L of the shared levels, and a plain square: two meshes that tell apart.
    static NavMeshBuilder LShape() {
        NavMeshBuilder b;
        AddFloor(b, 0, 0, 20, 10);
        AddFloor(b, 0, 10, 10, 20);
        return b;
    }
    static NavMeshBuilder Square() {
        NavMeshBuilder b;
        AddFloor(b, 0, 0, 20, 20);
        return b;
    }
    NavMesh BuildCached(const NavMeshBuilder& builder) {
        NavMesh mesh;
        EXPECT_TRUE(builder.Build(mesh, file));
        return mesh;
    }

    fs::path dir;
    std::string file;
};

TEST_F(NavMeshCacheTest, AMeshIsWrittenOnceAndReadBackForTheSameGeometryOnly) {
    const NavMesh fresh = BuildCached(LShape());
    ASSERT_TRUE(fs::is_regular_file(file)) << "the cache and its folders are made";
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const std::string lBytes = Read(file);

    // The square's own mesh replaces the L's in the file: the L's key does not fit the square.
    const NavMesh square = BuildCached(Square());
    EXPECT_TRUE(square.IsOnMesh({15, 0, 15}));
    const std::string squareBytes = Read(file);
    ASSERT_NE(squareBytes, lBytes);

    // Proof that a matching file is read, not rebuilt: the square's tile under the L's key
    // (the header's key sits after the magic and the version) comes back for the L.
    std::string forged = squareBytes;
    std::memcpy(forged.data() + 8, lBytes.data() + 8, 8);
    Write(file, forged);
    const NavMesh read = BuildCached(LShape());
    EXPECT_TRUE(read.IsOnMesh({15, 0, 15})) << "the file's mesh was used";
    EXPECT_EQ(read.PolygonCount(), square.PolygonCount());

    // And a true hit gives the mesh a build gives.
    Write(file, lBytes);
    const NavMesh hit = BuildCached(LShape());
    EXPECT_EQ(hit.PolygonCount(), fresh.PolygonCount());
    EXPECT_FALSE(hit.IsOnMesh({15, 0, 15}));
    EXPECT_TRUE(hit.IsOnMesh({5, 0, 15}));
    EXPECT_EQ(Read(file), lBytes) << "a hit leaves the file alone";
}

// The cache's own header: magic, version, key, the polygon count, the tile's size and the
// checksum of the count and the tile; then the Detour tile, whose header counts follow its
// magic, version, x, y, layer and user id.
constexpr std::size_t kKeyAt = 8, kCountAt = 16, kChecksumAt = 24, kTileAt = 32;
constexpr std::size_t kPolyCountAt = kTileAt + 24, kVertCountAt = kTileAt + 28,
                      kMaxLinkCountAt = kTileAt + 32, kDetailMeshCountAt = kTileAt + 36,
                      kBvNodeCountAt = kTileAt + 48, kOffMeshConCountAt = kTileAt + 52;

std::int32_t Int32At(const std::string& bytes, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}
// Sets a 32-bit field and recomputes the checksum, as anyone can: the file then passes every
// check a checksum makes, and only its structure tells.
std::string Forged(std::string bytes, std::size_t at, std::int32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
    const std::int32_t count = Int32At(bytes, kCountAt);
    const std::uint64_t sum =
        Fnv1a(Fnv1a(&count, sizeof count), bytes.data() + kTileAt, bytes.size() - kTileAt);
    std::memcpy(bytes.data() + kChecksumAt, &sum, 8);
    return bytes;
}
std::string ForgedFloat(const std::string& bytes, std::size_t at, float value) {
    std::int32_t bits;
    std::memcpy(&bits, &value, 4);
    return Forged(bytes, at, bits);
}
std::string Plus(const std::string& bytes, std::size_t at, std::int32_t add) {
    return Forged(bytes, at, Int32At(bytes, at) + add);
}

TEST_F(NavMeshCacheTest, ADamagedOrForgedFileIsSaidOnceRebuiltAndRewritten) {
    const NavMesh reference = BuildCached(LShape());
    const std::string good = Read(file);
    ASSERT_GT(good.size(), kOffMeshConCountAt + 4);
    // The first polygon's first corner and first neighbour, after the vertices.
    const std::size_t polysAt = kTileAt + 100 + 12 * Int32At(good, kVertCountAt);
    // The first detail mesh's corner and triangle counts, after the polygons and the links.
    const std::size_t detailAt = polysAt + 32 * Int32At(good, kPolyCountAt) +
                                 12 * Int32At(good, kMaxLinkCountAt) + 8;
    // Every detail triangle's edge flags cleared: no polygon keeps an outline edge.
    std::string noOutlines = good;
    const std::size_t trisAt = detailAt - 8 + 12 * Int32At(good, kPolyCountAt) +
                               12 * Int32At(good, kTileAt + 40);
    for (int t = 0; t < Int32At(good, kTileAt + 44); ++t)
        noOutlines[trisAt + 4 * t + 3] = 0;
    noOutlines = Plus(noOutlines, kCountAt, 0);  // the checksum recomputed
    std::string flipped = good;
    flipped.back() = static_cast<char>(flipped.back() ^ 0x5a);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"garbage", std::string(200, '\x7f')},
        {"cut in the header", good.substr(0, 12)},
        {"cut in the tile", good.substr(0, good.size() - 5)},
        {"a changed tile byte", flipped},
        {"bytes after the tile", good + "x"},
        {"a changed polygon count", Plus(good, kCountAt, 1)},
        // Forged with the checksum recomputed: each made Detour read past the tile.
        {"one polygon more", Plus(good, kPolyCountAt, 1)},
        {"both polygon counts raised", Plus(Plus(good, kPolyCountAt, 1), kCountAt, 1)},
        {"one link more", Plus(good, kMaxLinkCountAt, 1)},
        {"one detail mesh more", Plus(good, kDetailMeshCountAt, 1)},
        {"an off-mesh connection", Plus(good, kOffMeshConCountAt, 1)},
        {"a huge vertex count", Forged(good, kVertCountAt, 0x7fffffff)},
        {"a node past the tree", Forged(good, kBvNodeCountAt, 1 << 30)},
        {"a polygon without detail triangles",
         Forged(good, detailAt, static_cast<unsigned char>(good[detailAt]))},
        {"a detail triangle base that wraps round", Forged(good, detailAt - 4, -1)},
        {"detail meshes without outline edges", noOutlines},
        {"a vertex far outside the tile", ForgedFloat(good, kTileAt + 100, -1e37f)},
        {"a polygon its own neighbour",
         Forged(good, polysAt + 16,
                static_cast<std::int32_t>(Int32At(good, polysAt + 16) & 0xffff0000) | 1)},
        {"a corner past the vertices",
         Forged(good, polysAt + 4, Int32At(good, kVertCountAt) | 0x10000)},
    };
    for (const Case& c : cases) {
        Write(file, c.bytes);
        ScopedLogCapture log;
        NavMesh mesh;
        ASSERT_TRUE(LShape().Build(mesh, file)) << c.name;
        EXPECT_EQ(mesh.PolygonCount(), reference.PolygonCount()) << c.name;
        EXPECT_FALSE(mesh.IsOnMesh({15, 0, 15})) << c.name;
        EXPECT_TRUE(mesh.IsOnMesh({5, 0, 15})) << c.name;
        EXPECT_EQ(Read(file), good) << c.name << ": rewritten with the built mesh";
        ASSERT_EQ(log->Lines().size(), 1u) << c.name << ": said once";
        EXPECT_EQ(log->Lines()[0].level, LogLevel::Warning) << c.name;
        EXPECT_NE(log->Lines()[0].message.find("Navigation mesh cache " + file + " is damaged"),
                  std::string::npos)
            << log->Lines()[0].message;
    }

    // The mesh of other geometry, or of another format version, is a plain miss: no word.
    std::string otherKey = good, otherVersion = good;
    otherKey[kKeyAt] = static_cast<char>(otherKey[kKeyAt] ^ 1);
    otherVersion[4] = static_cast<char>(otherVersion[4] + 1);
    for (const std::string& stale : {otherKey, otherVersion}) {
        Write(file, stale);
        ScopedLogCapture log;
        NavMesh mesh;
        ASSERT_TRUE(LShape().Build(mesh, file));
        EXPECT_EQ(Read(file), good);
        EXPECT_TRUE(log->Lines().empty());
    }

    // A FIFO in its place would block the read for good: it is passed over and replaced.
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    {
        ScopedLogCapture log;
        NavMesh mesh;
        ASSERT_TRUE(LShape().Build(mesh, file));
        EXPECT_TRUE(fs::is_regular_file(file));
        EXPECT_EQ(log->Lines().size(), 1u);
    }
}

TEST_F(NavMeshCacheTest, ACacheThatCannotBeWrittenLeavesTheBuildAndSaysSoOnce) {
    fs::create_directories(dir);
    Write((dir / "sub").string(), "a file where the folder would go");
    ScopedLogCapture log;
    for (int i = 0; i < 2; ++i) {
        NavMesh mesh;
        EXPECT_TRUE(LShape().Build(mesh, file));
        EXPECT_TRUE(mesh.IsOnMesh({5, 0, 15}));
    }
    int warnings = 0;
    for (const auto& line : log->Lines())
        warnings += line.level == LogLevel::Warning &&
                    line.message.find("Navigation mesh cache") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace Engine
