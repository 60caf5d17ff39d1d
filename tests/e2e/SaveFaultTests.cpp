// The store failing during play: a full disk or a data directory that went read-only (acted out
// by the store's file layer through the script's "storage" drill). The game plays on, says once
// that progress cannot be saved, ends non-zero when its last save failed, and the next launch
// opens what was saved before the fault; once the device is sound again within the run, the
// kept changes reach the disk with the next save.

#include "GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using E2E::ReadAll;
using E2E::RunGame;
using E2E::TempDir;
using nlohmann::json;

const std::string kScene = std::string(IDLE_E2E_DATA_DIR) + "/SaveWorldScene.json";

// The scene: a free start tile at the spawn, "Cheap" (30 coins) at (1, 0), east, and "Dear"
// (200 coins) at (0, 1), north.
json TileAt(const json& dump, int x, int y) {
    for (const auto& tile : dump.at("tiles"))
        if (tile.at("x") == x && tile.at("y") == y) return tile;
    return json();
}

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++count;
    return count;
}

// Buys Cheap with 100 coins and makes it durable (a pause waits for the disk); then the fault
// starts: 70 coins go into Dear, two pauses save, 250 more coins open Dear, 120 left (its unlock
// saves too), and the game goes on.
std::string PlayIntoAFault(const std::string& fault) {
    return "{\"advance\": 0.5}\n{\"state\": \"game\"}\n{\"give\": {\"coin\": 100}}\n"
           "{\"walk_to\": [10, 0], \"timeout\": 5}\n{\"advance\": 4}\n"
           "{\"pause\": true}\n{\"pause\": false}\n"
           "{\"storage\": \"" +
           fault +
           "\"}\n"
           "{\"walk_to\": [0, 10], \"timeout\": 5}\n{\"advance\": 4}\n"
           "{\"pause\": true}\n{\"pause\": false}\n{\"pause\": true}\n{\"pause\": false}\n"
           "{\"give\": {\"coin\": 250}}\n{\"advance\": 4}\n{\"dump\": \"-\"}\n";
}

TEST(SaveFaultE2E, AFullOrReadOnlyDeviceDuringPlayIsSaidOnceAndLosesNothingSaved) {
    struct Case {
        const char* fault;
        const char* reason;
    };
    for (const Case& c :
         {Case{"full", "database or disk is full"}, Case{"read-only", "disk I/O error"}}) {
        SCOPED_TRACE(c.fault);
        TempDir data;
        const std::string log = (data.path() / "game.log").string();
        const std::string dump = (data.path() / "end.json").string();
        auto r = RunGame({"--headless", "--data-dir", data.str(), "--scene", kScene, "--log", log,
                          "--dump-state", dump, "--script", "-"},
                         PlayIntoAFault(c.fault) + "{\"quit\": true}\n");
        EXPECT_EQ(r.status, 1) << "the last save failed\n" << r.err;
        // The run's end is still told: its dump is written whatever the status.
        const json end = json::parse(ReadAll(dump), nullptr, false);
        ASSERT_TRUE(end.is_object()) << "no dump at the end of a run that exits 1";
        EXPECT_EQ(end["currencies"]["coin"], 120);
        const json during = E2E::LastJsonLine(r.out);
        ASSERT_TRUE(during.is_object()) << r.out;
        EXPECT_EQ(TileAt(during, 0, 1)["unlocked"], true) << "the game played on";
        EXPECT_EQ(during["currencies"]["coin"], 120);

        const std::string said = "progress cannot be saved: saving to " + data.str() +
                                 "/prefs.sqlite fails (commit: " + c.reason + ")";
        const std::string text = ReadAll(log);
        EXPECT_EQ(Occurrences(r.err, "game: " + said), 1) << r.err;
        EXPECT_EQ(Occurrences(text, "ERROR [Prefs] The game plays on, but " + said), 1) << text;
        EXPECT_EQ(Occurrences(text, "ERROR [Prefs] Save to"), 1) << text;

        // The device is sound again: the next launch opens the state saved before the fault.
        auto next = RunGame({"--headless", "--data-dir", data.str(), "--scene", kScene, "--log",
                             log + ".next", "--script", "-"},
                            "{\"advance\": 0.5}\n{\"dump\": \"-\"}\n");
        ASSERT_EQ(next.status, 0) << next.err;
        const json after = E2E::LastJsonLine(next.out);
        EXPECT_EQ(TileAt(after, 1, 0)["unlocked"], true);
        EXPECT_EQ(TileAt(after, 0, 1)["left"], 200);
        EXPECT_EQ(after["currencies"]["coin"], 70);
        EXPECT_EQ(Occurrences(ReadAll(log + ".next"), "ERROR"), 0);
    }
}

TEST(SaveFaultE2E, ChangesKeptThroughAFaultReachTheDiskOnceItEnds) {
    TempDir data;
    const std::string log = (data.path() / "game.log").string();
    auto r = RunGame(
        {"--headless", "--data-dir", data.str(), "--scene", kScene, "--log", log, "--script", "-"},
        PlayIntoAFault("full") +
            "{\"storage\": \"ok\"}\n{\"pause\": true}\n{\"pause\": false}\n"
            "{\"advance\": 1}\n{\"quit\": true}\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = ReadAll(log);
    EXPECT_EQ(Occurrences(text, "ERROR [Prefs] Save to"), 1) << text;
    EXPECT_EQ(Occurrences(text, "INFO [Prefs] Saves to " + data.str() + "/prefs.sqlite work again"),
              1)
        << text;

    auto next =
        RunGame({"--headless", "--data-dir", data.str(), "--scene", kScene, "--script", "-"},
                "{\"advance\": 0.5}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(next.status, 0) << next.err;
    const json after = E2E::LastJsonLine(next.out);
    EXPECT_EQ(TileAt(after, 0, 1)["unlocked"], true);
    EXPECT_EQ(after["currencies"]["coin"], 120);
}

}  // namespace
