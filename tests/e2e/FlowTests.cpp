// The game flow seen from outside: the boot to the menu, the session bookkeeping across runs,
// and the script commands that drive the states.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>
#include <thread>

using E2E::RunGame;
using E2E::TempDir;

namespace {

// The stream iterators yield nothing when the file did not open, so a missing log comes back as an
// empty string and fails the caller's find checks instead of throwing.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FlowTest, BootReachesMenuAndCountsTheFirstSession) {
    TempDir data;
    const std::string log = (data.path() / "game.log").string();
    // With "-" the script is read from standard input, one JSON command a line, and a dump to "-"
    // prints its object on standard output. The advance gives the boot time to reach the menu
    // before the dump reads the state.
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
    // A line that is not found has position npos, the largest size_t. A missing world or wait line
    // therefore fails the comparison where it stands on the left, as nothing is greater than npos;
    // a missing first line stops the test here.
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_LT(first, world);
    EXPECT_LT(world, wait);
    EXPECT_LT(wait, done);
    // A missing last line would still satisfy wait < done, because npos is greater than any real
    // position, so it needs its own check.
    EXPECT_NE(done, std::string::npos);
}

TEST(FlowTest, StateCommandChangesTheStateAndUnknownStatesAreRefused) {
    TempDir data;
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     "{\"advance\": 0.3}\n{\"state\": \"game\"}\n{\"dump\": \"-\"}\n"
                     "{\"state\": \"nowhere\"}\n{\"advance\": 0.1}\n{\"dump\": \"-\"}\n"
                     "{\"state\": \"menu\"}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The dumps come in script order: after the change to game, after the refused id and after the
    // return to the menu. The second still says game although 0.1 seconds more have run, so a
    // refused id neither changes the state nor ends the script.
    auto lines = E2E::JsonLines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0]["state"], "game");
    EXPECT_EQ(lines[1]["state"], "game");
    EXPECT_NE(r.err.find("[StateManager] Unknown State Id : nowhere"), std::string::npos) << r.err;
    // The boot's entry into the menu was session 1, so coming back from game makes 2.
    EXPECT_EQ(lines[2]["state"], "menu");
    EXPECT_EQ(lines[2]["session"]["count"], 2) << "every entry into the menu is a session";
}

const std::string kSaveWorldScene = std::string(IDLE_E2E_DATA_DIR) + "/SaveWorldScene.json";

// A tile by its cell in a dump's tile list; null when there is none.
nlohmann::json TileAt(const nlohmann::json& dump, int x, int y) {
    // The tile is copied out, and nullptr turns into a JSON null. Callers that keep the result
    // const must check is_object() before indexing it, since a const null has no members to look
    // up.
    for (const auto& tile : dump.at("tiles"))
        if (tile.at("x") == x && tile.at("y") == y) return tile;
    return nullptr;
}

// Positions are [x, y, z]; index 1, the height, is left out so that only the place on the floor
// counts.
double GroundDistance(const nlohmann::json& position, double x, double z) {
    return std::hypot(position[0].get<double>() - x, position[2].get<double>() - z);
}

// The scene: a free start tile at the spawn, "Cheap" (30 coins) east of it and "Dear" (200
// coins) north of it, on one floor. With 100 coins the player buys Cheap, pays the other 70
// into Dear, walks off and quits; the next run finds it all as it was.
TEST(FlowTest, AQuitKeepsTheWorldAndThePlayerAndTheNextRunMeasuresTheTimeAway) {
    TempDir data;
    using Clock = std::chrono::steady_clock;
    // walk_to sets the goal and the advance after it supplies the time, so the advances before the
    // quit, 0.5 + 4 + 4 + 3, make the 11.5 seconds of play time checked below. The coins go 100 -
    // 30 = 70 at Cheap and 70 - 70 = 0 at Dear, which leaves 200 - 70 = 130 to pay there. The
    // advance after the quit must add nothing.
    auto first = RunGame(
        {"--headless", "--data-dir", data.str(), "--scene", kSaveWorldScene, "--script", "-"},
        "{\"advance\": 0.5}\n{\"state\": \"game\"}\n{\"give\": {\"coin\": 100}}\n"
        "{\"walk_to\": [10, 0], \"timeout\": 5}\n{\"advance\": 4}\n{\"dump\": \"-\"}\n"
        "{\"walk_to\": [0, 10], \"timeout\": 5}\n{\"advance\": 4}\n"
        "{\"walk_to\": [-5, -4], \"timeout\": 5}\n{\"advance\": 3}\n"
        "{\"dump\": \"-\"}\n{\"quit\": true}\n{\"advance\": 5}\n");
    // Taken after the process has ended, so the session end it stored lies slightly earlier than
    // this.
    const auto firstEnded = Clock::now();
    ASSERT_EQ(first.status, 0) << first.err;
    auto lines = E2E::JsonLines(first.out);
    ASSERT_EQ(lines.size(), 2u) << first.out;
    EXPECT_LE(GroundDistance(lines[0]["player"]["position"], 10, 0), 0.5) << "walk_to arrived";
    const auto& before = lines[1];
    EXPECT_EQ(before["currencies"]["coin"], 0);
    EXPECT_EQ(TileAt(before, 1, 0)["unlocked"], true);
    EXPECT_EQ(TileAt(before, 0, 1)["left"], 130);
    // A row is x:y:amount left. Cheap's row is already 0 because the purchase was stored, while
    // Dear's still says 200 against the 130 that the same dump reports for the live tile.
    EXPECT_EQ(before["prefs"]["w_tiles"], "0:0:0\n1:0:0\n0:1:200\n")
        << "a partial payment is not saved until the quit";
    const auto& stood = before["player"]["position"];
    EXPECT_LE(GroundDistance(stood, -5, -4), 0.5);
    // The wait is far longer than the 0.05 second tolerance below, so an idle time of 0 would fail
    // the lower bound.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));

    const auto secondStarted = Clock::now();
    auto second = RunGame(
        {"--headless", "--data-dir", data.str(), "--scene", kSaveWorldScene, "--script", "-"},
        "{\"advance\": 0.5}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(second.status, 0) << second.err;
    // The second run reads the clock somewhere between its launch and its end, so the idle time
    // must lie between these two spans. The tolerance covers the short gap between the first run's
    // stored end and firstEnded.
    const double awayAtMost = std::chrono::duration<double>(Clock::now() - firstEnded).count();
    const double awayAtLeast = std::chrono::duration<double>(secondStarted - firstEnded).count();
    auto after = E2E::LastJsonLine(second.out);
    ASSERT_TRUE(after.is_object()) << second.out;

    EXPECT_EQ(after["state"], "menu");
    // Tiles are matched by cell, not by place in the list, so the order in which the second run
    // builds them does not matter.
    for (const auto& tile : before["tiles"]) {
        const auto again = TileAt(after, tile["x"], tile["y"]);
        ASSERT_TRUE(again.is_object()) << tile;
        EXPECT_EQ(again["unlocked"], tile["unlocked"]) << tile;
        EXPECT_EQ(again["left"], tile["left"]) << tile;
    }
    EXPECT_EQ(TileAt(after, 0, 1)["left"], 130) << "the partly paid tile keeps its amount left";
    EXPECT_LE(
        GroundDistance(after["player"]["position"], stood[0].get<double>(), stood[2].get<double>()),
        1e-3)
        << "the player stands where it was, not at the spawn";

    const double idle = after["session"]["idle_time"].get<double>();
    EXPECT_GE(idle, awayAtLeast - 0.05);
    EXPECT_LE(idle, awayAtMost + 0.05);
    EXPECT_EQ(after["session"]["count"], 2);
    // The first run played from its first frame to the quit, 11.5 seconds in.
    EXPECT_NEAR(after["prefs"]["play_time"].get<double>(), 11.5 - 1.0 / 60, 1e-3);
    const std::string last = after["prefs"]["last_session"].get<std::string>();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last[0], '-') << "the local binary form is negative";
}

TEST(FlowTest, GoingToTheBackgroundSavesTheWorldButNotTheSession) {
    TempDir data;
    // All 50 coins go into Dear, 200 - 50 = 150, and Cheap keeps its 30. The dump is taken while
    // the game is still paused, so it shows what the pause alone has stored: the partial payment
    // and the player's position, but no play time.
    auto r = RunGame(
        {"--headless", "--data-dir", data.str(), "--scene", kSaveWorldScene, "--script", "-"},
        "{\"advance\": 0.5}\n{\"state\": \"game\"}\n{\"give\": {\"coin\": 50}}\n"
        "{\"walk_to\": [0, 10], \"timeout\": 5}\n{\"advance\": 4}\n"
        "{\"pause\": true}\n{\"dump\": \"-\"}\n{\"pause\": false}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dump = E2E::LastJsonLine(r.out);
    EXPECT_EQ(dump["prefs"]["w_tiles"], "0:0:0\n1:0:30\n0:1:150\n");
    EXPECT_TRUE(dump["prefs"]["c_position_player"].is_string());
    EXPECT_FALSE(dump["prefs"].contains("play_time"));
    EXPECT_EQ(dump["prefs"]["last_session"], "") << "only the boot's read of it";
    // The pause wrote the store to disk at once.
    const std::string db = (data.path() / "prefs.sqlite").string();
    // No shell is involved, so the quotes reach sqlite3 as written. The stored value ends with a
    // newline and sqlite3 prints another after the row, hence the two at the end.
    auto q = E2E::RunCommand({"sqlite3", db, "select value from prefs where key = 'w_tiles'"});
    EXPECT_EQ(q.out, "0:0:0\n1:0:30\n0:1:150\n\n");
}

TEST(FlowTest, WalkToGivesUpAtItsTimeout) {
    TempDir data;
    const std::string log = (data.path() / "game.log").string();
    // The timeout of 4 seconds runs out inside the advance of 5, so the dump shows the player
    // after the walk was given up. The run still ends with 0: a walk that fails is a warning in
    // the log, not a script error.
    auto r =
        RunGame({"--headless", "--data-dir", data.str(), "--scene",
                 std::string(IDLE_E2E_DATA_DIR) + "/WalkScene.json", "--log", log, "--script", "-"},
                "{\"advance\": 0.5}\n{\"walk_to\": [14, 0], \"timeout\": 4}\n"
                "{\"advance\": 5}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dump = E2E::LastJsonLine(r.out);
    // The wall at x = 10 holds the player back; the finger is lifted at the timeout.
    EXPECT_NEAR(dump["player"]["position"][0].get<double>(), 9.0, 0.1);
    EXPECT_NE(ReadFile(log).find("WARNING Script: walk_to [14, 0] timed out"), std::string::npos);
}

}  // namespace
