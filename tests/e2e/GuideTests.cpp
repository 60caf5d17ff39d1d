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
        auto r = RunGame({"--headless", "--data-dir", data.str(), "--locale", locale, "--script",
                          "-"},
                         script);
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
        for (const auto& tile : paid["tiles"]) {
            if (!tile["buyable"].get<bool>() || tile["mode"] != "Currency") continue;
            cheapest = std::min(cheapest, tile["left"].get<int>());
            if (tile["position"][0] == paid["guide"]["target"][0] &&
                tile["position"][2] == paid["guide"]["target"][1])
                atTarget = tile["left"];
        }
        EXPECT_EQ(atTarget, cheapest);
    }
}

TEST(GuideE2E, TheGuideRestsOutsidePlayAndItsLineStopsAfterTheFirstTiles) {
    TempDir data;
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     "{\"advance\": 1.0}\n{\"dump\": \"-\"}\n{\"state\": \"game\"}\n"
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

}  // namespace
