// The game flow seen from outside: the boot to the menu, the session bookkeeping across runs,
// and the script commands that drive the states.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

using E2E::RunGame;
using E2E::TempDir;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FlowTest, BootReachesMenuAndCountsTheFirstSession) {
    TempDir data;
    const std::string log = (data.path() / "game.log").string();
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--log", log, "--script", "-"},
                     "{\"advance\": 0.5}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto dump = E2E::LastJsonLine(r.out);
    ASSERT_TRUE(dump.is_object()) << r.out;
    EXPECT_EQ(dump["state"], "menu");
    EXPECT_EQ(dump["prefs"]["session_count"], 1);
    EXPECT_EQ(dump["session"]["count"], 1);
    EXPECT_EQ(dump["session"]["idle_time"], 0) << "a first launch has no session end";

    const std::string text = ReadFile(log);
    const auto first = text.find("INFO Starting : RemoteConfigDefaults");
    const auto world = text.find("INFO Starting : InitWorld");
    const auto wait = text.find("INFO Starting : WaitSeconds");
    const auto done = text.find("INFO Operation Stack Complete");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_LT(first, world);
    EXPECT_LT(world, wait);
    EXPECT_LT(wait, done);
    EXPECT_NE(done, std::string::npos);
}

TEST(FlowTest, StateCommandChangesTheStateAndUnknownStatesAreRefused) {
    TempDir data;
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     "{\"advance\": 0.3}\n{\"state\": \"game\"}\n{\"dump\": \"-\"}\n"
                     "{\"state\": \"nowhere\"}\n{\"advance\": 0.1}\n{\"dump\": \"-\"}\n"
                     "{\"state\": \"menu\"}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = E2E::JsonLines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0]["state"], "game");
    EXPECT_EQ(lines[1]["state"], "game");
    EXPECT_NE(r.err.find("[StateManager] Unknown State Id : nowhere"), std::string::npos) << r.err;
    EXPECT_EQ(lines[2]["state"], "menu");
    EXPECT_EQ(lines[2]["session"]["count"], 2) << "every entry into the menu is a session";
}

TEST(FlowTest, QuitRecordsTheSessionEndAndTheNextRunMeasuresTheTimeAway) {
    TempDir data;
    using Clock = std::chrono::steady_clock;
    auto first = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                         "{\"advance\": 1.0}\n{\"quit\": true}\n{\"advance\": 5}\n");
    const auto firstEnded = Clock::now();
    ASSERT_EQ(first.status, 0) << first.err;
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));

    const auto secondStarted = Clock::now();
    auto second = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                          "{\"advance\": 0.5}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(second.status, 0) << second.err;
    const double awayAtMost = std::chrono::duration<double>(Clock::now() - firstEnded).count();
    const double awayAtLeast = std::chrono::duration<double>(secondStarted - firstEnded).count();
    auto dump = E2E::LastJsonLine(second.out);
    ASSERT_TRUE(dump.is_object()) << second.out;
    const double idle = dump["session"]["idle_time"].get<double>();
    EXPECT_GE(idle, awayAtLeast - 0.05);
    EXPECT_LE(idle, awayAtMost + 0.05);
    // The first run played one second (from its first frame) before the quit.
    EXPECT_NEAR(dump["prefs"]["play_time"].get<double>(), 1.0 - 1.0 / 60, 1e-3);
    EXPECT_EQ(dump["session"]["count"], 2);
    const std::string last = dump["prefs"]["last_session"].get<std::string>();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last[0], '-') << "the local binary form is negative";
}

}  // namespace
