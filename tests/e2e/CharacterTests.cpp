// The player in the running game: walking under the scripted stick on the navigation mesh,
// through a trigger zone and up to a wall; the script's touch, key and give commands and the
// dump's player and currencies.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using E2E::CountLines;
using E2E::ReadAll;
using E2E::RunGame;
using E2E::TempDir;

namespace {

const std::string kWalkScene = std::string(IDLE_E2E_DATA_DIR) + "/WalkScene.json";

// The walking speed the shipped player template sets.
float TemplateSpeed() {
    std::ifstream in(std::string(IDLE_ASSETS_DIR) + "/templates/Player.json");
    const auto j = nlohmann::json::parse(in);
    for (const auto& c : j.at("components"))
        if (c.at("type") == "Player") return c.at("m_moveSpeed").get<float>();
    return 1.f;
}

TEST(CharacterE2E, TheStickWalksThePlayerThroughTheZoneAndUpToTheWall) {
    TempDir dir;
    const std::string mid = (dir.path() / "mid.json").string();
    const std::string script = dir.Write("walk.jsonl",
                                         "{\"t\": 0.5, \"stick\": [1, 0], \"for\": 2}\n"
                                         "{\"t\": 3, \"dump\": \"" +
                                             mid +
                                             "\"}\n"
                                             "{\"t\": 3, \"stick\": [1, 0], \"for\": 4}\n");
    const std::string log = (dir.path() / "game.log").string();
    auto r = RunGame({"--headless", "--data-dir", dir.str(), "--scene", kWalkScene, "--script",
                      script, "--seconds", "8", "--log", log, "--dump-state", "-"});
    ASSERT_EQ(r.status, 0) << r.err;

    // Two seconds of full right stick: speed x 2 along +x, on the mesh.
    const auto first = nlohmann::json::parse(ReadAll(mid));
    const auto& p = first.at("player").at("position");
    const float speed = TemplateSpeed();
    EXPECT_NEAR(p[0].get<float>(), -10.f + speed * 2.f, 0.25f);
    EXPECT_NEAR(p[1].get<float>(), 0.f, 0.05f);
    EXPECT_NEAR(p[2].get<float>(), 0.f, 0.01f);
    EXPECT_EQ(first["player"]["stack"], nlohmann::json::array());
    EXPECT_EQ(first["player"]["actions"], nlohmann::json::array());

    // The zone on the way saw the player come in once and go out once.
    const std::string lines = ReadAll(log);
    EXPECT_EQ(CountLines(lines, "INFO ZONE Zone ENTER Player"), 1) << lines;
    EXPECT_EQ(CountLines(lines, "INFO ZONE Zone EXIT Player"), 1) << lines;

    // Four more seconds would carry it far past the wall at x = 10: it stops against it.
    const auto last = E2E::LastJsonLine(r.out);
    const auto& q = last.at("player").at("position");
    EXPECT_NEAR(q[0].get<float>(), 9.f, 0.1f);
    EXPECT_NEAR(q[2].get<float>(), 0.f, 0.01f);
}

TEST(CharacterE2E, TouchKeyAndGiveCommandsReachTheGame) {
    TempDir dir;
    // A finger pressed at the centre and dragged up walks the player along +z.
    const std::string script = dir.Write("touch.jsonl",
                                         "{\"t\": 0.1, \"give\": {\"coin\": 100, \"bloc\": 3}}\n"
                                         "{\"t\": 0.2, \"give\": {\"coin\": 40}}\n"
                                         "{\"t\": 0.2, \"key\": \"S\"}\n"
                                         "{\"t\": 0.5, \"touch\": \"down\", \"pos\": [640, 360]}\n"
                                         "{\"t\": 0.6, \"touch\": \"move\", \"pos\": [640, 410]}\n"
                                         "{\"t\": 1.1, \"touch\": \"up\", \"pos\": [640, 410]}\n");
    auto r = RunGame({"--headless", "--data-dir", dir.str(), "--scene", kWalkScene, "--script",
                      script, "--seconds", "2", "--dump-state", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("WARNING"), std::string::npos) << r.err;
    const auto dump = E2E::LastJsonLine(r.out);
    EXPECT_EQ(dump["currencies"]["coin"], 140);
    EXPECT_EQ(dump["currencies"]["bloc"], 3);
    const auto& p = dump.at("player").at("position");
    EXPECT_NEAR(p[0].get<float>(), -10.f, 0.01f);
    EXPECT_NEAR(p[2].get<float>(), TemplateSpeed() * 0.5f, 0.25f);
}

TEST(CharacterE2E, TheDefaultSceneHasThePlayerStandingStillAndNoBalancesYet) {
    TempDir dir;
    // Into the game, where the HUD shows.
    const std::string script = dir.Write("s.jsonl", R"({"t": 0.5, "state": "game"})"
                                                    "\n" R"({"t": 3.5, "dump": "-"})"
                                                    "\n");
    auto r = RunGame({"--headless", "--script", script, "--data-dir", dir.str()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dump = E2E::LastJsonLine(r.out);
    ASSERT_TRUE(dump.at("player").is_object());
    EXPECT_EQ(dump["player"]["actions"], nlohmann::json::array());
    EXPECT_EQ(dump["player"]["stack"], nlohmann::json::array());
    // The HUD's wallet reads the coin balance when it first shows, which stores its 0 (reads
    // write their default back).
    EXPECT_EQ(dump.at("currencies"), nlohmann::json({{"coin", 0}}));
}

}  // namespace

namespace {

// A wall from z = -15 to z = 5 between the player and the point: the straight line runs into
// it; the navigation mesh's way goes round its end.
TEST(CharacterE2E, WalkToFollowsTheNavigationMeshRoundAWall) {
    TempDir dir;
    const std::string scene = std::string(IDLE_E2E_DATA_DIR) + "/WallWalkScene.json";
    const std::string log = (dir.path() / "game.log").string();
    auto r = RunGame(
        {"--headless", "--data-dir", dir.str(), "--scene", scene, "--log", log, "--script", "-"},
        "{\"advance\": 0.2}\n{\"walk_to\": [8, -8], \"timeout\": 30}\n"
        "{\"advance\": 30}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dump = E2E::LastJsonLine(r.out);
    const auto& p = dump.at("player").at("position");
    EXPECT_NEAR(p[0].get<float>(), 8.f, 0.5f) << dump.dump();
    EXPECT_NEAR(p[2].get<float>(), -8.f, 0.5f) << dump.dump();
    EXPECT_EQ(CountLines(ReadAll(log), "INFO Script: walk_to [8, -8] reached"), 1) << ReadAll(log);
}

}  // namespace

namespace {

// A press where the camera sees the collider reaches its components (the compound trigger's
// click part); a press beside it does not.
TEST(CharacterE2E, APointerPressOnAColliderReachesItsComponents) {
    TempDir dir;
    const std::string scene = std::string(IDLE_E2E_DATA_DIR) + "/PressScene.json";
    const std::string log = (dir.path() / "game.log").string();
    auto r = RunGame(
        {"--headless", "--data-dir", dir.str(), "--scene", scene, "--log", log, "--script", "-"},
        "{\"advance\": 0.1}\n"
        "{\"touch\": \"down\", \"pos\": [20, 20]}\n{\"advance\": 0.1}\n"
        "{\"touch\": \"up\", \"pos\": [20, 20]}\n{\"advance\": 0.1}\n"
        "{\"touch\": \"down\", \"pos\": [640, 360]}\n{\"advance\": 0.1}\n"
        "{\"touch\": \"up\", \"pos\": [640, 360]}\n{\"advance\": 0.1}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(CountLines(ReadAll(log), "INFO CLICK RESOURCES"), 1) << ReadAll(log);
}

}  // namespace
