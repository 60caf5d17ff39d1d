// The guide to the next goal in the default level, read from the state dump: the stack while a
// customer waits and the player's hands are empty, the machine once the player carries what
// it asks for, then a tile to buy with the coins; the line a new player reads, in either
// locale.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <string>

using E2E::RunGame;
using E2E::TempDir;

namespace {

TEST(GuideE2E, TheGuideLeadsFromTheStackToTheMachineToATile) {
    for (const char* locale : {"en", "fr"}) {
        TempDir data;
        // The first customer asks for water at Treadmill1 (12, 6) a few seconds in; the water
        // stack is at (6, 6), right above the spawn (6, 0).
        const std::string script =
            "{\"advance\": 1.0}\n{\"state\": \"game\"}\n{\"advance\": 12.0}\n{\"dump\": \"-\"}\n"
            "{\"stick\": [0, 1], \"for\": 1.0}\n{\"advance\": 4.0}\n{\"dump\": \"-\"}\n"
            "{\"stick\": [1, 0], \"for\": 1.0}\n{\"advance\": 3.0}\n{\"dump\": \"-\"}\n";
        auto r = RunGame(
            {"--headless", "--data-dir", data.str(), "--locale", locale, "--script", "-"}, script);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto dumps = E2E::JsonLines(r.out);
        ASSERT_EQ(dumps.size(), 3u);
        const bool fr = std::string(locale) == "fr";
        const auto& asked = dumps[0]["guide"];
        EXPECT_EQ(asked["kind"], "stack") << locale;
        EXPECT_EQ(asked["target"], nlohmann::json::array({6.0, 6.0}));
        EXPECT_EQ(asked["line"], fr ? "Prenez de l'eau" : "Pick up water");
        const auto& carrying = dumps[1]["guide"];
        ASSERT_FALSE(dumps[1]["player"]["stack"].empty());
        EXPECT_EQ(carrying["kind"], "machine");
        EXPECT_EQ(carrying["target"], nlohmann::json::array({12.0, 6.0}));
        EXPECT_EQ(carrying["line"], fr ? "Servez le client" : "Serve the customer");
        // Served and paid: a tile of the cheapest price, one that can be bought now.
        const auto& paid = dumps[2];
        ASSERT_GT(paid["currencies"]["coin"].get<int>(), 0);
        EXPECT_EQ(paid["guide"]["kind"], "tile");
        EXPECT_EQ(paid["guide"]["line"], fr ? "Débloquez une case" : "Unlock a tile");
        int cheapest = 1 << 30, atTarget = -1;
        std::string targetName;
        for (const auto& tile : paid["tiles"]) {
            if (!tile["buyable"].get<bool>() || tile["mode"] != "Currency") continue;
            cheapest = std::min(cheapest, tile["left"].get<int>());
            if (tile["position"][0] == paid["guide"]["target"][0] &&
                tile["position"][2] == paid["guide"]["target"][1]) {
                atTarget = tile["left"];
                targetName = tile["name"];
            }
        }
        EXPECT_EQ(atTarget, cheapest);
        // The tutorial's own arrow never points elsewhere than the guide: it shows only while
        // the guide's tile is the tutorial's.
        for (const auto& dump : dumps) {
            const auto& tutorial = dump["services"]["tutorial"];
            if (!tutorial["arrow_shown"].get<bool>()) continue;
            EXPECT_EQ(dump["guide"]["kind"], "tile") << locale;
            EXPECT_EQ(tutorial["arrow_target"], targetName) << locale;
        }
    }
}

TEST(GuideE2E, TheGuideRestsOutsidePlayAndItsLineStopsAfterTheFirstTiles) {
    TempDir data;
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     "{\"advance\": 1.0}\n{\"dump\": \"-\"}\n{\"state\": \"game\"}\n"
                     "{\"give\": {\"coin\": 100}}\n"
                     "{\"advance\": 2.5}\n{\"dump\": \"-\"}\n{\"give\": {\"bloc\": 3}}\n"
                     "{\"advance\": 1.0}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = E2E::JsonLines(r.out);
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0]["guide"]["kind"], "none") << "the menu";
    EXPECT_TRUE(dumps[0]["guide"]["target"].is_null());
    EXPECT_EQ(dumps[1]["guide"]["kind"], "tile");
    EXPECT_EQ(dumps[1]["guide"]["line"], "Unlock a tile");
    EXPECT_EQ(dumps[2]["guide"]["kind"], "tile") << "the goal stays";
    EXPECT_EQ(dumps[2]["guide"]["line"].get<std::string>(), "") << "no line after three tiles";
}

// A tile the coins do not pay for yet keeps its arrow, without a line to read.
TEST(GuideE2E, ATileOutOfReachGetsNoLine) {
    TempDir data;
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     "{\"advance\": 1.0}\n{\"state\": \"game\"}\n{\"advance\": 2.5}\n"
                     "{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dump = E2E::LastJsonLine(r.out);
    ASSERT_EQ(dump["currencies"]["coin"], 0);
    EXPECT_EQ(dump["guide"]["kind"], "tile");
    EXPECT_EQ(dump["guide"]["line"].get<std::string>(), "");
}

// The HUD over the play: the badge on the hire button once the coins buy a worker, the stick
// under a finger that drags, the count of carried items over the player.
TEST(GuideE2E, TheHudShowsTheBadgeTheStickAndTheCarriedCount) {
    TempDir data;
    auto r = RunGame(
        {"--headless", "--data-dir", data.str(), "--script", "-"},
        "{\"advance\": 1.0}\n{\"state\": \"game\"}\n{\"advance\": 2.0}\n{\"dump\": \"-\"}\n"
        "{\"give\": {\"coin\": 60}}\n{\"advance\": 0.5}\n{\"dump\": \"-\"}\n"
        "{\"touch\": \"down\", \"pos\": [640, 300]}\n{\"advance\": 0.05}\n"
        "{\"touch\": \"move\", \"pos\": [640, 340]}\n{\"advance\": 0.05}\n{\"dump\": \"-\"}\n"
        "{\"touch\": \"up\", \"pos\": [640, 340]}\n{\"advance\": 0.05}\n{\"dump\": \"-\"}\n"
        "{\"walk_to\": [6, 6]}\n{\"advance\": 6.0}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = E2E::JsonLines(r.out);
    ASSERT_EQ(dumps.size(), 5u);
    EXPECT_FALSE(dumps[0]["hud"]["hire_badge"]) << "no coins";
    EXPECT_EQ(dumps[0]["hud"]["carried_count"].get<std::string>(), "");
    EXPECT_TRUE(dumps[1]["hud"]["hire_badge"]) << "60 coins buy the first worker";
    EXPECT_FALSE(dumps[1]["hud"]["stick"]);
    EXPECT_TRUE(dumps[2]["hud"]["stick"]) << "a finger drags";
    EXPECT_FALSE(dumps[3]["hud"]["stick"]) << "the finger is up";
    const auto& carried = dumps[4]["player"]["stack"];
    ASSERT_FALSE(carried.empty()) << "at the water stack";
    const std::string count = dumps[4]["hud"]["carried_count"];
    EXPECT_TRUE(count == std::to_string(carried.size()) || (count == "MAX" && carried.size() >= 10))
        << count << " for " << carried.size();
}

}  // namespace
