// The demand side in the running game: customers spawning into the line, taking the free
// machine, asking for a resource of the machine's room; buying worker levels with coins and
// finding the hired units again on the next run.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

using E2E::RunGame;
using E2E::TempDir;

namespace {

const std::string kDemandScene = std::string(IDLE_E2E_DATA_DIR) + "/DemandScene.json";
// The same level with four tiles in a row to buy: 10, 10, 15 and 20 coins.
const std::string kLoopScene = std::string(IDLE_E2E_DATA_DIR) + "/DemandLoopScene.json";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the demand scene with a script on standard input; the dumps come back in order.
std::vector<nlohmann::json> RunDemand(const TempDir& data, const std::string& script,
                                      const std::string& log = "",
                                      const std::string& scene = kDemandScene) {
    std::vector<std::string> args = {"--headless", "--data-dir", data.str(), "--scene", scene,
                                     "--seed",     "7",          "--script", "-"};
    if (!log.empty()) {
        args.push_back("--log");
        args.push_back(log);
    }
    auto r = RunGame(args, script);
    EXPECT_EQ(r.status, 0) << r.err;
    return E2E::JsonLines(r.out);
}

int InLine(const nlohmann::json& dump) {
    int n = 0;
    for (const auto& c : dump.at("customers"))
        n += c.at("line").get<int>() >= 0 ? 1 : 0;
    return n;
}

float Distance2D(const nlohmann::json& a, float x, float z) {
    return std::hypot(a[0].get<float>() - x, a[2].get<float>() - z);
}

TEST(DemandE2E, CustomersLineUpAndTheFirstTakesTheMachineAndAsksForTheRoomsResource) {
    TempDir data;
    const std::string log = (data.path() / "game.log").string();
    // Boot ends within 0.3 s; the spawning loop starts with the world step.
    std::string script = "{\"advance\": 0.3}\n{\"state\": \"game\"}\n{\"dump\": \"-\"}\n";
    script += E2E::AdvanceAndDump(12, "1.5");
    script += "{\"advance\": 6}\n{\"dump\": \"-\"}\n";
    const auto dumps = RunDemand(data, script, log);
    ASSERT_EQ(dumps.size(), 14u);

    // One customer a pass, 1.5 s apart; the first pass also hands the machine out.
    for (std::size_t i = 0; i + 1 < dumps.size(); ++i) {
        const std::size_t customers = dumps[i].at("customers").size();
        EXPECT_EQ(customers, std::min<std::size_t>(i + 1, 11)) << "dump " << i;
    }
    const auto& last = dumps.back();
    EXPECT_EQ(InLine(last), 10) << "a full line takes nobody";
    EXPECT_EQ(last.at("customers").size(), 11u);

    // The first customer stands on the machine and asks for the wood of its room.
    const nlohmann::json* onMachine = nullptr;
    for (const auto& c : last.at("customers"))
        if (c.at("machine") == "Bench") onMachine = &c;
    ASSERT_NE(onMachine, nullptr) << last.dump();
    EXPECT_EQ(onMachine->at("request"), "wood");
    EXPECT_TRUE(onMachine->at("request_shown").get<bool>());
    EXPECT_FALSE(onMachine->at("filled").get<bool>());
    EXPECT_LT(Distance2D(onMachine->at("position"), 0.f, -8.f), 0.05f);
    for (const auto& e : last.at("elements"))
        if (e.at("name") == "Bench") {
            EXPECT_TRUE(e.at("used").get<bool>());
        }

    // The line holds its customers at the slots along x from (-12, 0, -4).
    int near = 0;
    for (const auto& c : last.at("customers")) {
        const int slot = c.at("line").get<int>();
        if (slot >= 0) near += Distance2D(c.at("position"), -12.f + slot, -4.f) < 1.5f ? 1 : 0;
    }
    EXPECT_GE(near, 8) << last.dump();

    const std::string lines = ReadAll(log);
    const auto working = lines.find("INFO WORKING ON MACHINE : Bench");
    const auto request = lines.find("INFO REQUESTING : wood");
    ASSERT_NE(working, std::string::npos) << lines;
    EXPECT_LT(working, request);
}

const nlohmann::json* CustomerOn(const nlohmann::json& dump, const std::string& machine) {
    for (const auto& c : dump.at("customers"))
        if (c.at("machine") == machine) return &c;
    return nullptr;
}

const nlohmann::json* CustomerById(const nlohmann::json& dump, const std::string& id) {
    for (const auto& c : dump.at("customers"))
        if (c.at("id") == id) return &c;
    return nullptr;
}

int Coins(const nlohmann::json& dump) {
    return dump.at("currencies").value("coin", 0);
}

// The player fills up at the wood stack, then walks into the machine's zone: the customer
// takes the top wood, the machine pays its price in coins that fly to the player, and the
// customer leaves two seconds later, is destroyed near the exit, and the machine is handed out
// again.
TEST(DemandE2E, ThePlayerBringsTheRequestedItemAndIsPaid) {
    TempDir data;
    std::string script =
        "{\"advance\": 0.3}\n{\"state\": \"game\"}\n"
        "{\"walk_to\": [10, 8], \"timeout\": 5}\n{\"advance\": 5.2}\n{\"dump\": \"-\"}\n"
        "{\"walk_to\": [0, -6.9], \"timeout\": 5}\n";
    script += E2E::AdvanceAndDump(200, "0.1");
    const auto dumps = RunDemand(data, script);
    ASSERT_EQ(dumps.size(), 201u);
    const auto& loaded = dumps[0];
    const std::size_t carried = loaded.at("player").at("stack").size();
    ASSERT_GE(carried, 2u) << loaded.dump();
    const nlohmann::json* customer = CustomerOn(loaded, "Bench");
    ASSERT_NE(customer, nullptr);
    ASSERT_EQ(customer->at("request"), "wood");
    const std::string id = customer->at("id");

    std::size_t filledAt = 0;
    for (std::size_t i = 1; i < dumps.size() && !filledAt; ++i) {
        const auto* c = CustomerById(dumps[i], id);
        if (c && c->at("filled").get<bool>()) filledAt = i;
    }
    ASSERT_NE(filledAt, 0u) << "never served";
    const auto& served = dumps[filledAt];
    EXPECT_FALSE(CustomerById(served, id)->at("request_shown").get<bool>());
    EXPECT_EQ(Coins(served), 0) << "coins are collectable after a second only";
    const std::size_t left = served.at("player").at("stack").size();
    EXPECT_LE(left + 1, carried + 1);  // stacking may have added one on the way out
    EXPECT_GE(dumps[filledAt - 1].at("player").at("stack").size(), left + 1);

    // The price, 5 coins, each credited once. The player stays in the zone, so the next
    // customer on the machine is served as its request opens: up to that moment.
    std::size_t nextServe = filledAt;
    while (nextServe + 1 < dumps.size() && dumps[nextServe + 1].at("served").at("player") == 1)
        ++nextServe;
    EXPECT_EQ(dumps[filledAt].at("served").at("player"), 1);
    EXPECT_EQ(dumps[filledAt].at("served").at("workers"), 0);
    ASSERT_GT(nextServe, filledAt + 15) << "the next customer needs time to come and settle";
    int most = 0;
    for (std::size_t i = filledAt; i <= nextServe; ++i)
        most = std::max(most, Coins(dumps[i]));
    EXPECT_EQ(most, 5);
    EXPECT_EQ(Coins(dumps[nextServe]), 5);
    EXPECT_EQ(dumps[nextServe].at("prefs").at("Currencycoin"), 5);

    // Still on the machine 1.8 s after, gone from it 2.2 s after (the dumps are 0.1 s apart).
    auto benchUsed = [](const nlohmann::json& dump) {
        for (const auto& e : dump.at("elements"))
            if (e.at("name") == "Bench") return e.at("used").get<bool>();
        return false;
    };
    EXPECT_EQ(CustomerById(dumps[filledAt + 18], id)->at("machine"), "Bench");
    EXPECT_TRUE(benchUsed(dumps[filledAt + 18]));
    std::size_t freed = 0;
    for (std::size_t i = filledAt + 18; i < filledAt + 23 && !freed; ++i)
        if (!benchUsed(dumps[i])) freed = i;
    EXPECT_NE(freed, 0u) << "the machine is freed 2 s after the request is filled";

    // Walks out and is destroyed about 5.48 units before the exit at (-14, 0, 14).
    std::size_t gone = 0;
    float lastDistance = 0.f;
    for (std::size_t i = filledAt; i < dumps.size() && !gone; ++i) {
        const auto* c = CustomerById(dumps[i], id);
        if (!c)
            gone = i;
        else
            lastDistance = Distance2D(c->at("position"), -14.f, 14.f);
    }
    ASSERT_NE(gone, 0u) << "never destroyed";
    EXPECT_GT(lastDistance, 5.f);
    EXPECT_LT(lastDistance, 7.5f);

    // The machine went to the next customer in line, who asks again.
    const nlohmann::json* next = CustomerOn(dumps.back(), "Bench");
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->at("id"), id);
}

// A player standing in the machine's zone with the item when the request opens serves it
// there and then, without a step.
TEST(DemandE2E, ARequestThatOpensWhileThePlayerStandsInTheZoneIsServed) {
    TempDir data;
    // A few items, into the zone (the first customer is served on the way in), and stay.
    std::string script =
        "{\"advance\": 0.3}\n{\"state\": \"game\"}\n"
        "{\"walk_to\": [10, 8], \"timeout\": 5}\n{\"advance\": 2.5}\n"
        "{\"walk_to\": [0, -6.9], \"timeout\": 5}\n";
    script += E2E::AdvanceAndDump(200, "0.1");
    const auto dumps = RunDemand(data, script);
    ASSERT_EQ(dumps.size(), 200u);
    std::size_t first = 0;
    while (first < dumps.size() && dumps[first].at("served").at("player") == 0)
        ++first;
    ASSERT_LT(first, dumps.size()) << "the first customer was never served";
    // The next customer on the machine: the dump where its request shows (or is filled).
    std::size_t opened = 0;
    std::string id;
    const std::string firstId = CustomerOn(dumps[first], "Bench")->at("id");
    for (std::size_t i = first; i < dumps.size() && !opened; ++i) {
        const nlohmann::json* c = CustomerOn(dumps[i], "Bench");
        if (c && c->at("id") != firstId &&
            (c->at("request_shown").get<bool>() || c->at("filled").get<bool>())) {
            opened = i;
            id = c->at("id");
        }
    }
    ASSERT_NE(opened, 0u) << "no second customer asked";
    ASSERT_FALSE(dumps[opened - 1].at("player").at("stack").empty());
    // Served within a frame of the request showing, the player standing where it stood
    // when the first one was served.
    std::size_t filled = 0;
    for (std::size_t i = opened; i < dumps.size() && !filled; ++i)
        if (const auto* c = CustomerById(dumps[i], id); c && c->at("filled").get<bool>())
            filled = i;
    ASSERT_NE(filled, 0u) << "never served";
    EXPECT_LE(filled, opened + 1);
    EXPECT_EQ(dumps[filled].at("served").at("player"), 2);
    const auto& at = dumps[first + 5].at("player").at("position");
    for (std::size_t i = first + 5; i <= filled; ++i) {
        const auto& p = dumps[i].at("player").at("position");
        EXPECT_LT(std::hypot(p[0].get<float>() - at[0].get<float>(),
                             p[2].get<float>() - at[2].get<float>()),
                  0.05f)
            << "the player stood still, dump " << i;
    }
}

// A player without the item changes nothing; with the item, walking in serves.
TEST(DemandE2E, OnlyEnteringTheZoneWithTheItemServes) {
    TempDir data;
    const std::string script =
        "{\"advance\": 0.3}\n{\"state\": \"game\"}\n"
        // Empty-handed into the zone, before the customer arrives, and staying there.
        "{\"walk_to\": [0, -6.9], \"timeout\": 5}\n{\"advance\": 7}\n{\"dump\": \"-\"}\n"
        // Out, to the stack, and back in: served.
        "{\"walk_to\": [10, 8], \"timeout\": 6}\n{\"advance\": 6}\n{\"dump\": \"-\"}\n"
        "{\"walk_to\": [0, -6.9], \"timeout\": 6}\n{\"advance\": 4}\n{\"dump\": \"-\"}\n";
    const auto dumps = RunDemand(data, script);
    ASSERT_EQ(dumps.size(), 3u);
    const nlohmann::json* waiting = CustomerOn(dumps[0], "Bench");
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->at("request_shown").get<bool>());
    EXPECT_FALSE(waiting->at("filled").get<bool>());
    EXPECT_TRUE(dumps[0].at("player").at("stack").empty());
    EXPECT_FALSE(CustomerById(dumps[1], waiting->at("id"))->at("filled").get<bool>());
    EXPECT_FALSE(dumps[1].at("player").at("stack").empty());
    EXPECT_TRUE(CustomerById(dumps[2], waiting->at("id"))->at("filled").get<bool>());
}

TEST(DemandE2E, WorkerLevelsAreBoughtWithCoinsAndTheUnitsComeBackNextRun) {
    TempDir data;
    const std::string log = (data.path() / "game.log").string();
    const auto first = RunDemand(data,
                                 "{\"advance\": 0.3}\n{\"state\": \"game\"}\n"
                                 "{\"upgrade_worker\": \"miner\"}\n{\"dump\": \"-\"}\n"  // no coins
                                 "{\"give\": {\"coin\": 220}}\n"
                                 "{\"upgrade_worker\": \"miner\"}\n{\"dump\": \"-\"}\n"
                                 "{\"upgrade_worker\": \"miner\"}\n"
                                 "{\"upgrade_worker\": \"lumberjack\"}\n"
                                 "{\"upgrade_worker\": \"lumberjack\"}\n"
                                 "{\"upgrade_worker\": \"lumberjack\"}\n"  // 20 coins left: refused
                                 "{\"advance\": 0.5}\n{\"dump\": \"-\"}\n{\"quit\": true}\n",
                                 log);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_TRUE(first[0].at("workers").empty());
    EXPECT_EQ(first[0].at("prefs").value("w_levelminer", 0), 0);

    const auto& hired = first[1].at("workers");
    ASSERT_EQ(hired.size(), 1u);
    EXPECT_EQ(hired[0].at("id"), "miner");
    EXPECT_EQ(hired[0].at("level"), 1);
    EXPECT_EQ(first[1].at("currencies").at("coin"), 170);
    const auto& player = first[1].at("player").at("position");
    EXPECT_LE(std::abs(hired[0]["position"][0].get<float>() - player[0].get<float>()), 1.6f);
    EXPECT_LE(std::abs(hired[0]["position"][2].get<float>() - player[2].get<float>()), 1.6f);

    // A second miner level raises the unit; each lumberjack level is one more unit.
    const auto& all = first[2].at("workers");
    ASSERT_EQ(all.size(), 3u) << first[2].dump();
    EXPECT_EQ(all[0].at("level"), 2);
    EXPECT_EQ(all[1].at("id"), "lumberjack");
    EXPECT_EQ(all[2].at("id"), "lumberjack");
    EXPECT_EQ(all[1].at("level"), 1);
    EXPECT_EQ(first[2].at("currencies").at("coin"), 20);
    EXPECT_EQ(first[2].at("prefs").at("w_levelminer"), 2);
    EXPECT_EQ(first[2].at("prefs").at("w_levellumberjack"), 2);
    EXPECT_EQ(ReadAll(log).find("ai_spawn_smoke is not registered"), std::string::npos);

    // Quit saved the positions; the next run hires the same units at their levels, kind by
    // kind in the configuration's order (the lumberjacks come first there), without buying.
    const auto second = RunDemand(data, "{\"advance\": 0.5}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(second.size(), 1u);
    const auto& back = second[0].at("workers");
    ASSERT_EQ(back.size(), 3u) << second[0].dump();
    EXPECT_EQ(back[0].at("id"), "lumberjack");
    EXPECT_EQ(back[1].at("id"), "lumberjack");
    EXPECT_EQ(back[2].at("id"), "miner");
    EXPECT_EQ(back[0].at("level"), 1);
    EXPECT_EQ(back[2].at("level"), 2);
    EXPECT_EQ(back[2].at("capacity"), 7);
    EXPECT_EQ(second[0].at("currencies").at("coin"), 20);
    // Both lumberjacks stand where the last one was saved.
    const auto stored = second[0].at("prefs").at("c_position_lumberjack").get<std::string>();
    const float x = std::stof(stored.substr(0, stored.find(';')));
    const float z = std::stof(stored.substr(stored.find(';') + 1));
    for (int i = 0; i < 2; ++i)
        EXPECT_LT(Distance2D(back[i].at("position"), x, z), 0.3f);
    const auto minerText = second[0].at("prefs").at("c_position_miner").get<std::string>();
    const float mx = std::stof(minerText.substr(0, minerText.find(';')));
    EXPECT_NEAR(back[2]["position"][0].get<float>(), mx, 0.3f);
}

// The shipped level's highest worker level is its content's: the attendant, a single unit that
// levels up, goes past 20 to 50 and no further; the waterboys, a unit a level, stop at 20.
TEST(DemandE2E, TheShippedLevelsWorkersRiseToItsHighestLevel) {
    TempDir data;
    std::string script =
        "{\"advance\": 0.5}\n{\"state\": \"game\"}\n{\"give\": {\"coin\": 1000000}}\n";
    for (int i = 0; i < 55; ++i)
        script += "{\"upgrade_worker\": \"attendant\"}\n{\"upgrade_worker\": \"waterboy\"}\n";
    script += "{\"advance\": 0.1}\n{\"dump\": \"-\"}\n";
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"}, script);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dump = E2E::LastJsonLine(r.out);
    EXPECT_EQ(dump["prefs"]["w_levelattendant"], 50);
    EXPECT_EQ(dump["prefs"]["w_levelwaterboy"], 20);
}

// The whole loop from a fresh store with no coins: stack wood, serve the customer on the
// machine, pay the coins into the tiles; within ten minutes of game time at least three tiles
// are bought.
TEST(DemandE2E, TheLoopEarnsCoinsFromCustomersAndBuysTiles) {
    TempDir data;
    std::string script = "{\"advance\": 0.3}\n{\"state\": \"game\"}\n";
    double t = 0.3;
    while (t < 570.0) {
        script +=
            "{\"walk_to\": [10, 8], \"timeout\": 10}\n{\"advance\": 11}\n"
            "{\"walk_to\": [0, -6.9], \"timeout\": 8}\n{\"advance\": 5}\n";
        for (const char* tile : {"[10, -10]", "[10, -20]", "[0, -20]", "[-10, -20]"})
            script +=
                std::string("{\"walk_to\": ") + tile + ", \"timeout\": 6}\n{\"advance\": 3.5}\n";
        script += "{\"dump\": \"-\"}\n";
        t += 30.0;
    }
    const auto dumps = RunDemand(data, script, "", kLoopScene);
    ASSERT_FALSE(dumps.empty());
    EXPECT_EQ(dumps.front().at("prefs").value("Currencycoin", 0), 0);
    const auto& last = dumps.back();
    EXPECT_LE(last.at("time").get<double>(), 600.0);
    int unlocked = 0;
    for (const auto& tile : last.at("tiles"))
        unlocked += tile.at("unlocked").get<bool>() ? 1 : 0;
    EXPECT_GE(unlocked, 3) << last.at("tiles").dump();
    // The world saved the tiles it unlocked.
    EXPECT_FALSE(last.at("prefs").value("w_tiles", "").empty());
}

}  // namespace
