// The user's cache folder in the running game: a navigation-mesh cache forged with one count
// raised (its checksum recomputed, as anyone can) is rebuilt, not trusted; the launch says so
// once and plays as it plays on a sound cache.

#include "Engine/Fingerprint.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using E2E::ReadAll;
using E2E::TempDir;

namespace {

struct Launch {
    E2E::RunResult result;
    nlohmann::json report;
    std::string log;
};

// A minute of the bot on the default level, with the cache folder under `cache`.
Launch PlayAMinute(const TempDir& dir, const std::string& cache, const std::string& name) {
    const std::string report = (dir.path() / (name + "-report")).string();
    const std::string log = (dir.path() / (name + ".log")).string();
    Launch launch;
    launch.result = E2E::RunCommand({"env", "XDG_CACHE_HOME=" + cache, IDLE_GAME_BINARY,
                                     "--headless", "--autoplay", "--seconds", "60", "--dt", "0.05",
                                     "--seed", "4", "--report", report, "--log", log});
    launch.report = nlohmann::json::parse(ReadAll(report + "/report.json"), nullptr, false);
    launch.log = ReadAll(log);
    return launch;
}

int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(CacheE2E, ANavigationMeshCacheWithOneCountRaisedIsRebuiltAndTheLaunchPlays) {
    TempDir dir;
    // A first launch on a fresh world leaves that world's mesh in the cache.
    const std::string cache = (dir.path() / "cache").string();
    const std::string file = cache + "/idle-arcade/navmesh/last.navmesh";
    const auto first = E2E::RunCommand({"env", "XDG_CACHE_HOME=" + cache, IDLE_GAME_BINARY,
                                        "--headless", "--seconds", "1", "--data-dir",
                                        (dir.path() / "data").string()});
    ASSERT_EQ(first.status, 0) << first.err;
    std::string forged = ReadAll(file);
    ASSERT_GT(forged.size(), 132u);

    // The tile's polygon count (after the cache's 32-byte header and the tile's magic,
    // version, x, y, layer and user id) one higher, the cache's checksum recomputed over it.
    // Trusted, it made every later launch read past the tile.
    std::int32_t polygons, count;
    std::memcpy(&polygons, forged.data() + 56, 4);
    ++polygons;
    std::memcpy(forged.data() + 56, &polygons, 4);
    std::memcpy(&count, forged.data() + 16, 4);
    const std::uint64_t sum = Engine::Fnv1a(Engine::Fnv1a(&count, sizeof count),
                                            forged.data() + 32, forged.size() - 32);
    std::memcpy(forged.data() + 24, &sum, 8);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << forged;

    // The bot's fresh world at its boot is that world: the forged file is read, said once,
    // rebuilt, and the minute plays as it plays with no cache at all.
    const Launch forgedLaunch = PlayAMinute(dir, cache, "forged");
    ASSERT_EQ(forgedLaunch.result.status, 0) << forgedLaunch.result.err;
    EXPECT_EQ(Occurrences(forgedLaunch.log, "WARNING Navigation mesh cache " + file + " is damaged"),
              1)
        << forgedLaunch.log;
    EXPECT_EQ(Occurrences(forgedLaunch.log, "Navigation mesh cache"), 1);
    const std::string clean = (dir.path() / "clean").string();
    const Launch plain = PlayAMinute(dir, clean, "plain");
    ASSERT_EQ(plain.result.status, 0) << plain.result.err;
    ASSERT_TRUE(plain.report.is_object());
    EXPECT_GE(plain.report["customers"]["served"].get<int>(), 1) << "the bot plays";
    EXPECT_EQ(forgedLaunch.report, plain.report);
    EXPECT_EQ(ReadAll(file), ReadAll(clean + "/idle-arcade/navmesh/last.navmesh"))
        << "the cache holds the meshes a build makes";
}

}  // namespace
