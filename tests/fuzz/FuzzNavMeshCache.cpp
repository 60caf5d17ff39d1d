// The navigation-mesh cache file as a damaged or forged file holds it, read by the launch's
// own build with a cache (NavMeshBuilder::Build with the cache file). The input is the whole
// file; its key and checksum are set to the ones this geometry's file needs, as anyone can
// compute them, so that every input reaches the checks that come after them. Whatever the
// file holds, the build succeeds, the mesh answers queries and carries a crowd without a
// fault, and the file afterwards holds the input (a tile that passed) or the built mesh.

#include "Engine/Fingerprint.h"
#include "Engine/Log.h"
#include "Engine/NavCrowd.h"
#include "Engine/NavMesh.h"
#include "Engine/NavMeshBuilder.h"
#include "FuzzInput.h"

#include <unistd.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// The cache file's header: magic, version, key, polygon count, tile size, checksum.
constexpr std::size_t kKeyAt = 8, kCountAt = 16, kChecksumAt = 24, kTileAt = 32;

// An L of two floors with a wall and a post on it: a small tile with holes and neighbours.
Engine::NavMeshBuilder Level() {
    Engine::NavMeshBuilder b;
    const auto box = [&b](glm::vec3 centre, glm::vec3 size, Engine::NavArea area) {
        b.AddBox(glm::translate(glm::mat4(1.f), centre), size, area);
    };
    box({10, -0.1f, 5}, {20, 0.2f, 10}, Engine::NavArea::Walkable);
    box({5, -0.1f, 15}, {10, 0.2f, 10}, Engine::NavArea::Walkable);
    box({6, 1.5f, 5}, {0.6f, 3, 6}, Engine::NavArea::Obstacle);
    box({4, 1.5f, 14}, {1, 3, 1}, Engine::NavArea::Obstacle);
    return b;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Setup {
    fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                   ("idle-fuzz-navmesh-" + std::to_string(::getpid()));
    std::string file = (dir / "last.navmesh").string();
    Engine::NavMeshBuilder builder = Level();
    std::string built;  // the file a build writes
    Setup() {
        Engine::Log::RemoveAllSinks();
        std::error_code ec;
        fs::remove_all(dir, ec);
        Engine::NavMesh mesh;
        if (!builder.Build(mesh, file)) std::abort();
        built = Read(file);
        if (built.size() <= kTileAt) std::abort();
        // The seed corpus's first file is the one a build writes.
        if (const char* seed = std::getenv("IDLE_FUZZ_WRITE_SEED"))
            std::ofstream(seed, std::ios::binary) << built;
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void Use(const Engine::NavMesh& mesh) {
    const glm::vec3 points[] = {{1, 0, 1}, {18, 0, 8}, {8, 0, 18}, {6, 0, 5}, {15, 0, 15}};
    for (const auto& a : points) {
        (void)mesh.NearestPoint(a);
        (void)mesh.IsOnMesh(a);
        for (const auto& b : points) {
            (void)mesh.FindPath(a, b);
            (void)mesh.MoveAlongSurface(a, b);
        }
    }
    Engine::NavCrowd crowd;
    if (!crowd.Init(mesh)) return;
    for (int i = 0; i < 3; ++i) {
        const auto id = crowd.AddAgent(points[i]);
        crowd.SetDestination(id, points[(i + 2) % 5]);
    }
    for (int frame = 0; frame < 20; ++frame)
        crowd.Update(0.1f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    std::string bytes = Fuzz::Text(data, size);
    if (bytes.size() >= kTileAt) {
        std::memcpy(bytes.data() + kKeyAt, setup.built.data() + kKeyAt, 8);
        std::int32_t count;
        std::memcpy(&count, bytes.data() + kCountAt, 4);
        const std::uint64_t sum = Engine::Fnv1a(Engine::Fnv1a(&count, sizeof count),
                                                bytes.data() + kTileAt, bytes.size() - kTileAt);
        std::memcpy(bytes.data() + kChecksumAt, &sum, 8);
    }
    {
        std::ofstream out(setup.file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    Engine::NavMesh mesh;
    if (!setup.builder.Build(mesh, setup.file)) std::abort();
    const std::string after = Read(setup.file);
    if (after != bytes && after != setup.built) std::abort();
    Use(mesh);
    return 0;
}
