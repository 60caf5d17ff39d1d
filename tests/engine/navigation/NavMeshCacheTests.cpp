// The navigation mesh's cache file: the last mesh, read back for the very same geometry.
#include "Engine/Log.h"
#include "Engine/NavMesh.h"
#include "Engine/NavMeshBuilder.h"
#include "NavTestLevels.h"

#include <gtest/gtest.h>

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

TEST_F(NavMeshCacheTest, ADamagedOrForeignFileOnlyMeansABuild) {
    const NavMesh reference = BuildCached(LShape());
    const std::string good = Read(file);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string flipped = good;
    flipped.back() = static_cast<char>(flipped.back() ^ 0x5a);
    std::string longer = good + "x";
    std::string count = good;  // the header's polygon count, after magic, version and key
    count[16] = static_cast<char>(count[16] ^ 1);
    const Case cases[] = {
        {"empty", ""},
        {"garbage", std::string(200, '\x7f')},
        {"cut in the header", good.substr(0, 12)},
        {"cut in the tile", good.substr(0, good.size() - 5)},
        {"a changed tile byte", flipped},
        {"bytes after the tile", longer},
        {"a changed polygon count", count},
    };
    for (const Case& c : cases) {
        Write(file, c.bytes);
        ScopedLogCapture log;
        NavMesh mesh;
        ASSERT_TRUE(LShape().Build(mesh, file)) << c.name;
        EXPECT_EQ(mesh.PolygonCount(), reference.PolygonCount()) << c.name;
        EXPECT_FALSE(mesh.IsOnMesh({15, 0, 15})) << c.name;
        EXPECT_EQ(Read(file), good) << c.name << ": rewritten with the built mesh";
        EXPECT_TRUE(log->Lines().empty()) << c.name << ": nothing to say about a cache";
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
