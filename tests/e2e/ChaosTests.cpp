// The autoplay bot with random touches mixed in (`--chaos`): it plays on through taps, drags,
// button presses and stick pushes (it closes the settings view a press opened, which pauses
// the game), the same seed gives the same run, and `--stats-every` writes one Stats line a
// game minute with the figures a soak watches.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using E2E::RunGame;
using E2E::TempDir;

namespace {

struct ChaosRun {
    E2E::RunResult result;
    std::string json;
    std::string log;
};

ChaosRun PlayWithTouches(const TempDir& dir, const std::string& name) {
    ChaosRun run;
    const std::string report = (dir.path() / (name + "-report")).string();
    const std::string log = (dir.path() / (name + ".log")).string();
    run.result =
        RunGame({"--headless", "--autoplay", "--chaos", "0.05", "--seconds", "240", "--seed", "3",
                 "--stats-every", "60", "--data-dir", (dir.path() / (name + "-data")).string(),
                 "--report", report, "--log", log});
    run.json = E2E::ReadAll(report + "/report.json");
    run.log = E2E::ReadAll(log);
    return run;
}

std::vector<nlohmann::json> StatsLines(const std::string& log) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(log);
    const std::string prefix = "INFO Stats ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(nlohmann::json::parse(line.substr(prefix.size()), nullptr, false));
    return lines;
}

TEST(ChaosE2E, TheBotPlaysOnThroughRandomTouchesAndTheSameSeedGivesTheSameRun) {
    TempDir dir;
    const ChaosRun first = PlayWithTouches(dir, "a");
    ASSERT_EQ(first.result.status, 0) << first.result.err;
    EXPECT_EQ(first.log.find("\nERROR "), std::string::npos) << "no error line";

    const auto report = nlohmann::json::parse(first.json, nullptr, false);
    ASSERT_TRUE(report.is_object()) << first.json;
    // Every kind of gesture came, about one frame in twenty.
    const auto& chaos = report["chaos"];
    EXPECT_DOUBLE_EQ(chaos["share"].get<double>(), 0.05);
    for (const char* kind : {"taps", "drags", "buttons", "sticks"})
        EXPECT_GT(chaos[kind].get<int>(), 50) << kind;
    // The run reached its game time (a settings view left open would have stopped the clock),
    // and the bot got on with the level between the touches.
    ASSERT_EQ(report["coins"].size(), 241u);
    const int paid = report["tiles_unlocked"].get<int>() - report["tiles_at_start"].get<int>();
    EXPECT_GE(paid, 4) << "tiles bought";
    EXPECT_GE(report["customers"]["served"].get<int>(), 5);
    EXPECT_NE(first.log.find("INFO Autoplay: close settings"), std::string::npos)
        << "a press opened the settings view and the bot closed it";

    const auto stats = StatsLines(first.log);
    ASSERT_EQ(stats.size(), 5u) << "at 0, 60, 120, 180 and 240 s";
    for (const auto& line : stats) {
        ASSERT_TRUE(line.is_object());
        EXPECT_GT(line["rss_kb"].get<long long>(), 0);
        EXPECT_GT(line["heap_bytes"].get<long long>(), 0);
        EXPECT_GT(line["objects"].get<long long>(), 0);
        EXPECT_GT(line["colliders"].get<int>(), 0);
        for (const char* key : {"tweens", "sequences", "agents", "customers", "coins_in_flight",
                                "pool_made", "tiles_open", "served", "touches"})
            EXPECT_TRUE(line.contains(key)) << key;
        EXPECT_TRUE(line["pools_idle"].contains("drop_coin")) << line.dump();
    }
    EXPECT_NEAR(stats.back()["t"].get<double>(), 240.0, 1e-3);
    EXPECT_GT(stats.back()["served"].get<int>(), stats[1]["served"].get<int>());

    const ChaosRun second = PlayWithTouches(dir, "b");
    ASSERT_EQ(second.result.status, 0) << second.result.err;
    EXPECT_EQ(second.json, first.json);
}

}  // namespace
