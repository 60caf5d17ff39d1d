// A plain windowed run (no input script) under xvfb-run: real key events from the X server
// (xdotool) walk the player. The gamepad's share is in tests/game/app (SDL's virtual pad
// lives inside the process).

#include "GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const std::string kWalkScene = std::string(IDLE_E2E_DATA_DIR) + "/WalkScene.json";

float TemplateSpeed() {
    std::ifstream in(std::string(IDLE_ASSETS_DIR) + "/templates/Player.json");
    const auto j = nlohmann::json::parse(in);
    for (const auto& c : j.at("components"))
        if (c.at("type") == "Player") return c.at("m_moveSpeed").get<float>();
    return 1.f;
}

TEST(WindowInput, HoldingWWalksThePlayerInAPlainWindowedRun) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (E2E::RunCommand({"sh", "-c", "command -v xdotool"}).status != 0)
        GTEST_SKIP() << "no xdotool (tools/setup.sh installs it)";
    E2E::TempDir dir;
    const std::string dump = (dir.path() / "dump.json").string();
    // The game plays 6 s of game time; once its window shows, W goes down for about 1.5 s
    // through the X server, as a player's key would.
    const std::string shell =
        std::string("\"") + IDLE_GAME_BINARY + "\" --data-dir \"" + dir.str() + "\" --scene \"" +
        kWalkScene + "\" --seconds 6 --dump-state \"" + dump +
        "\" & game=$!\n"
        "win=$(xdotool search --sync --onlyvisible --name 'Idle Arcade' | head -n 1)\n"
        "xdotool windowfocus --sync \"$win\"\n"
        "sleep 0.5\n"
        "xdotool keydown w\n"
        "sleep 1.5\n"
        "xdotool keyup w\n"
        "wait $game\n";
    auto r = E2E::RunCommand({"sh", "-c", shell});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(dump);
    ASSERT_TRUE(in) << "no dump at " << dump << "\n" << r.err;
    const auto state = nlohmann::json::parse(in);
    const auto& p = state.at("player").at("position");
    // W is the stick's up: the player walks along +z from (-10, 0, 0), about 1.5 s worth.
    const float walked = p[2].get<float>();
    EXPECT_GT(walked, TemplateSpeed() * 0.7f) << state.dump();
    EXPECT_LT(walked, TemplateSpeed() * 3.f) << state.dump();
    EXPECT_NEAR(p[0].get<float>(), -10.f, 0.05f);
}

// F1 opens the debug overlay, and then E records the session end ("play_time", "last_session")
// at once, as the README says. The game is killed afterwards, so that no quit records it.
TEST(WindowInput, F1ThenERecordsTheSessionEnd) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (E2E::RunCommand({"sh", "-c", "command -v xdotool"}).status != 0)
        GTEST_SKIP() << "no xdotool (tools/setup.sh installs it)";
    E2E::TempDir dir;
    const std::string shell =
        std::string("\"") + IDLE_GAME_BINARY + "\" --data-dir \"" + dir.str() +
        "\" --seconds 60 & game=$!\n"
        "win=$(xdotool search --sync --onlyvisible --name 'Idle Arcade' | head -n 1)\n"
        "xdotool windowfocus --sync \"$win\"\n"
        "sleep 1.5\n"
        "xdotool key F1\n"
        "sleep 0.3\n"
        "xdotool key e\n"
        "sleep 1\n"
        "kill -9 $game\n"
        "wait $game\n"
        "sqlite3 \"" + dir.str() + "/prefs.sqlite\" \"select key from prefs where key in "
        "('play_time', 'last_session') order by key\"\n";
    auto r = E2E::RunCommand({"sh", "-c", shell});
    EXPECT_EQ(r.out, "last_session\nplay_time\n") << r.err;
}

}  // namespace

namespace {

// The window sent to the background by the X server (the focus handed to the root window for
// 3 s) pauses the game: told through the application pause (it saves), no frame runs, so 7 s
// of game time take at least 7 + 3 s; the focus back resumes it.
TEST(WindowInput, LosingTheFocusPausesTheGameUntilItComesBack) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (E2E::RunCommand({"sh", "-c", "command -v xdotool"}).status != 0)
        GTEST_SKIP() << "no xdotool (tools/setup.sh installs it)";
    E2E::TempDir dir;
    const std::string dump = (dir.path() / "dump.json").string();
    const std::string log = (dir.path() / "log.txt").string();
    const std::string shell =
        "start=$(date +%s%N)\n\"" + std::string(IDLE_GAME_BINARY) + "\" --data-dir \"" +
        dir.str() + "\" --seconds 7 --log \"" + log + "\" --dump-state \"" + dump +
        "\" & game=$!\n"
        "win=$(xdotool search --sync --onlyvisible --name 'Idle Arcade' | head -n 1)\n"
        "xdotool windowfocus --sync \"$win\"\n"
        "sleep 1.5\n"
        "xdotool windowfocus \"$(xdotool search --maxdepth 0 --name '' | head -n 1)\"\n"
        "sleep 3\n"
        "xdotool windowfocus --sync \"$win\"\n"
        "wait $game\n"
        "echo $(( ($(date +%s%N) - start) / 1000000 ))\n";
    auto r = E2E::RunCommand({"sh", "-c", shell});
    ASSERT_EQ(r.status, 0) << r.err;
    const long elapsedMs = std::stol(r.out);
    EXPECT_GE(elapsedMs, 7000 + 2800) << "game time stood still while in the background";
    const std::string text = E2E::ReadAll(log);
    const auto paused = text.find("[GameManager] paused");
    ASSERT_NE(paused, std::string::npos) << text;
    EXPECT_NE(text.find("[GameManager] resumed", paused), std::string::npos);
    std::ifstream in(dump);
    ASSERT_TRUE(in);
    const auto state = nlohmann::json::parse(in);
    EXPECT_NEAR(state.at("time").get<double>(), 7.0, 0.2);
    EXPECT_TRUE(state.at("prefs").contains("w_tiles")) << "the world was saved";
}

}  // namespace

namespace {

// The desktop window turned into a phone's shape by the X server (720 x 1280) during play: the
// play camera follows at once and keeps three cells (18 units) across the narrow side.
TEST(WindowInput, AResizedWindowKeepsThreeCellsAcross) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (E2E::RunCommand({"sh", "-c", "command -v xdotool"}).status != 0)
        GTEST_SKIP() << "no xdotool (tools/setup.sh installs it)";
    E2E::TempDir dir;
    const std::string dump = (dir.path() / "dump.json").string();
    const std::string script = dir.Write("script.jsonl", "{\"t\": 2.6, \"state\": \"game\"}\n"
                                                         "{\"t\": 6.0, \"dump\": \"/dev/null\"}\n");
    const std::string shell =
        "\"" + std::string(IDLE_GAME_BINARY) + "\" --data-dir \"" + dir.str() + "\" --script \"" +
        script + "\" --dump-state \"" + dump +
        "\" & game=$!\n"
        "win=$(xdotool search --sync --onlyvisible --name 'Idle Arcade' | head -n 1)\n"
        "sleep 1\n"
        "xdotool windowsize --sync \"$win\" 720 1280\n"
        "wait $game\n";
    auto r = E2E::RunCommand({"sh", "-c", shell});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(dump);
    ASSERT_TRUE(in) << r.err;
    const auto state = nlohmann::json::parse(in);
    const auto& camera = state.at("camera");
    EXPECT_EQ(camera.at("live"), "GameCamera");
    EXPECT_GE(camera.at("across").get<double>(), 18.0) << camera.dump();
    // The player's box is in the middle of the tall window's width.
    EXPECT_NEAR(camera.at("player_screen")[0][0].get<double>() + 20.0, 360.0, 30.0);
}

}  // namespace
