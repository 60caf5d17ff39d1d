// The autoplay bot on the shipped level: it leaves the menu by its button, plays three minutes
// through the player's input, and writes the same report for the same seed.

#include "GameProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

using E2E::RunGame;
using E2E::TempDir;

namespace {

// Width and height from a PNG's header; 0, 0 when the bytes are no PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::string& bytes) {
    // The literal has no zero byte in it, so building the string from it keeps all eight bytes.
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    // The length test has to come first: the reads below are unchecked and reach up to byte 23.
    // Eight signature bytes, a four-byte chunk length and the type at 12 put the width at 16 and
    // the height at 20.
    if (bytes.size() < 24 || bytes.compare(0, 8, signature) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    // Puts four bytes together with the highest first: 0, 0, 3, 192 gives 3 * 256 + 192 = 960. The
    // cast to unsigned char keeps bytes above 127 from turning negative and spoiling the bits
    // above them.
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

struct BotRun {
    E2E::RunResult result;
    std::string json;
    std::string log;
};

// `name` keeps the report, log and data folder of each run apart, so a later run starts without
// the earlier one's save. The files are read only after the game has returned.
BotRun PlayThreeMinutes(const TempDir& dir, const std::string& name) {
    BotRun run;
    const std::string report = (dir.path() / (name + "-report")).string();
    const std::string log = (dir.path() / (name + ".log")).string();
    run.result =
        RunGame({"--headless", "--autoplay", "--seconds", "180", "--seed", "1", "--data-dir",
                 (dir.path() / (name + "-data")).string(), "--report", report, "--log", log});
    run.json = E2E::ReadAll(report + "/report.json");
    run.log = E2E::ReadAll(log);
    return run;
}

TEST(AutoplayE2E, PlaysTheDefaultLevelAndTheSameSeedGivesTheSameReport) {
    TempDir dir;
    const BotRun first = PlayThreeMinutes(dir, "a");
    ASSERT_EQ(first.result.status, 0) << first.result.err;
    EXPECT_NE(first.log.find("INFO Autoplay: tap to start"), std::string::npos)
        << "the menu is left by its button";

    const auto report = nlohmann::json::parse(first.json, nullptr, false);
    ASSERT_TRUE(report.is_object()) << first.json;
    const int paid = report["tiles_unlocked"].get<int>() - report["tiles_at_start"].get<int>();
    EXPECT_GE(paid, 4) << "tiles bought";
    EXPECT_GE(report["customers"]["served"].get<int>(), 10);
    EXPECT_EQ(report["customers"]["lost"], 0);
    ASSERT_EQ(report["coins"].size(), 181u) << "one sample a second, 0 to 180";
    EXPECT_EQ(report["coins"][0], 0);
    double last = 0.0;
    for (const auto& unlock : report["unlocks"]) {
        const double t = unlock["time"].get<double>();
        EXPECT_GE(t, last);
        EXPECT_LE(t, 180.0);
        last = t;
    }
    EXPECT_GT(last, 0.0);
    EXPECT_TRUE(report["workers"].is_array());
    EXPECT_EQ(report["seed"], 1);
    // A worker is hired within the first minutes and earns: its payouts go on the chart.
    bool hired = false;
    for (const auto& w : report["workers"])
        hired |= w["level"].get<int>() > 0;
    EXPECT_TRUE(hired);
    EXPECT_GT(report["customers"]["served_by_workers"].get<int>(), 0);
    ASSERT_EQ(report["worker_coins"].size(), 181u);
    EXPECT_GT(report["worker_coins"].back().get<long long>(), 0);

    const auto size = PngSize(E2E::ReadAll((dir.path() / "a-report" / "report.png").string()));
    EXPECT_EQ(size.first, 960u);
    EXPECT_EQ(size.second, 540u);

    const BotRun second = PlayThreeMinutes(dir, "b");
    ASSERT_EQ(second.result.status, 0) << second.result.err;
    EXPECT_EQ(second.json, first.json);
}

TEST(AutoplayE2E, RefusesReportsWithoutTheBotScriptsBesideItAndAReportFolderItCannotMake) {
    TempDir dir;
    // A regular file takes up this path, so no report folder can be made there in the last case.
    const std::string file = dir.Write("taken", "x");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--headless", "--report", dir.str()}, "--report"},
        {{"--headless", "--autoplay", "--script", file}, "--autoplay"},
        {{"--headless", "--autoplay", "--seconds", "1", "--report", file}, "--report"},
    };
    for (const Case& c : cases) {
        auto args = c.args;
        // Each case gets its own data folder option here, so the table shows only the arguments
        // under test.
        args.insert(args.end(), {"--data-dir", (dir.path() / "data").string()});
        const auto r = RunGame(args);
        // Both are needed: the status shows the refusal, and the option's name in the error text
        // shows that it came from the intended check.
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace

namespace {

// A killed autoplay leaves its data folder in the temporary folder; the next autoplay takes
// away those no running game holds, and keeps a folder whose lock is held.
TEST(AutoplayTest, TheNextAutoplayRemovesTheDataFoldersOfKilledRuns) {
    namespace fs = std::filesystem;
    TempDir temp;
    const auto folder = [&](const std::string& name) {
        const fs::path dir = temp.path() / ("idle-arcade-autoplay-" + name);
        fs::create_directories(dir);
        std::ofstream(dir / "prefs.sqlite") << "left behind";
        std::ofstream(dir / "prefs.lock") << "1\n";
        return dir;
    };
    const fs::path killed = folder("killed");
    const fs::path running = folder("running");
    const int held = ::open((running / "prefs.lock").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const fs::path other = temp.path() / "someone-else";
    fs::create_directories(other);

    auto r = E2E::RunCommand({"env", "TMPDIR=" + temp.str(), IDLE_GAME_BINARY, "--headless",
                              "--autoplay", "--seconds", "1"});
    ::close(held);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(running / "prefs.sqlite")) << "a running game's folder is kept";
    EXPECT_TRUE(fs::exists(other));
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(temp.path()))
        left += entry.path().filename().string().starts_with("idle-arcade-autoplay-");
    EXPECT_EQ(left, 1u) << "the run's own folder is gone too";
}

}  // namespace

namespace {

// A run that cannot save (its data folder is a file) ends with status 1, and still writes its
// report and its dump: a long run on a full disk keeps what it found.
TEST(AutoplayTest, ARunThatExitsOneStillWritesItsReportAndDump) {
    TempDir dir;
    const std::string notAFolder = dir.Write("data", "a file where the data folder should be");
    const std::string report = (dir.path() / "report").string();
    const std::string dump = (dir.path() / "dump.json").string();
    auto r = RunGame({"--headless", "--autoplay", "--seconds", "2", "--data-dir", notAFolder,
                      "--report", report, "--dump-state", dump});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(std::filesystem::exists(report + "/report.json")) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dump)) << r.err;
}

}  // namespace
