// The default level in the running game: a fresh world after the boot, buying a tile with its
// trades and its reveal, taking items from a resource stack, and saves that do not parse.
//
// The buying and stacking runs use the level's sandbox variant (tools/gen_level.py --sandbox):
// the same level without customers and workers, so that nobody crosses the player's way.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using E2E::CountLines;
using E2E::ReadAll;
using E2E::RunGame;
using E2E::TempDir;
using nlohmann::json;

namespace {

const std::string kSandbox = std::string(IDLE_E2E_DATA_DIR) + "/LevelSandbox.json";
constexpr double kFrame = 1.0 / 60;

const json* FindByName(const json& list, const std::string& name) {
    for (const auto& item : list)
        if (item["name"] == name) return &item;
    return nullptr;
}

const json& Tile(const json& dump, const std::string& name) {
    static const json none;
    const json* t = FindByName(dump["tiles"], name);
    return t ? *t : none;
}

json ReadJson(const std::string& path) {
    return json::parse(ReadAll(path));
}

const json& Element(const json& dump, const std::string& name) {
    static const json none;
    const json* e = FindByName(dump["elements"], name);
    return e ? *e : none;
}

// A stream script: commands run as they come; a number plays that many seconds with a dump at
// every frame.
struct Step {
    Step(const char* command) : command(command) {}
    Step(double seconds) : dumpSeconds(seconds) {}
    std::string command;
    double dumpSeconds = 0;
};

std::string FrameByFrame(const std::vector<Step>& steps) {
    std::ostringstream script;
    for (const auto& step : steps) {
        if (!step.command.empty()) script << step.command << "\n";
        for (int i = 0; i < static_cast<int>(step.dumpSeconds * 60 + 0.5); ++i)
            // Just under a frame: each advance plays exactly one.
            script << "{\"advance\": 0.016}\n{\"dump\": \"-\"}\n";
    }
    return script.str();
}

TEST(WorldE2E, FreshWorldOpensTheStartAreaAndOffersItsNeighbours) {
    TempDir data;
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     "{\"advance\": 0.5}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json dump = E2E::LastJsonLine(r.out);
    ASSERT_TRUE(dump.is_object()) << r.out;
    EXPECT_EQ(dump["state"], "menu");

    const json& tiles = dump["tiles"];
    ASSERT_GE(tiles.size(), 30u);
    std::map<std::pair<int, int>, const json*> byCell;
    int currency = 0, gatekeepers = 0;
    for (const auto& t : tiles) {
        byCell[{t["x"].get<int>(), t["y"].get<int>()}] = &t;
        currency += t["mode"] == "Currency";
        gatekeepers += t["mode"] == "GateKeeper";
    }
    EXPECT_GE(currency, 24);
    EXPECT_EQ(gatekeepers, 1);
    for (const auto& t : tiles) {
        SCOPED_TRACE(t["name"].get<std::string>());
        const bool open = t["mode"] == "Free" || t["price"].get<int>() <= 0;
        EXPECT_EQ(t["unlocked"], open);
        if (t["mode"] == "GateKeeper") {
            EXPECT_FALSE(t["buyable"]);
        }
        if (!t["buyable"].get<bool>()) continue;
        // Buyable at full price, and next to an open tile.
        EXPECT_EQ(t["left"], t["price"]);
        const int x = t["x"], y = t["y"];
        bool besideOpen = false;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            auto it = byCell.find({x + dx, y + dy});
            besideOpen |= it != byCell.end() && (*it->second)["unlocked"].get<bool>();
        }
        EXPECT_TRUE(besideOpen);
    }
    // Elements stand hidden on locked tiles; the start area already has a stack and a machine.
    int shown = 0;
    for (const auto& e : dump["elements"]) {
        if (!e["active"].get<bool>()) continue;
        ++shown;
        const json& position = e["position"];
        const int x = static_cast<int>(std::nearbyint(position[0].get<double>() / 6));
        const int y = static_cast<int>(std::nearbyint(position[2].get<double>() / 6));
        auto it = byCell.find({x, y});
        ASSERT_NE(it, byCell.end()) << e["name"];
        EXPECT_TRUE((*it->second)["unlocked"].get<bool>()) << e["name"];
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Element(dump, "WaterStack")["active"], true);
    EXPECT_EQ(Element(dump, "WaterStack")["content"], "water");
    EXPECT_TRUE(Element(dump, "Treadmill1").contains("used"));  // customers may be on it already
    EXPECT_EQ(dump["prefs"]["w_tiles"], "") << "nothing saved before the first unlock";
}

TEST(WorldE2E, WalkingOntoATilePaysItInTradesThenRevealsItsElements) {
    TempDir data;
    const std::string log = (data.path() / "game.log").string();
    // From the spawn, right along z = 0: onto the tile (3, 0) (10 coins), which holds a boxing
    // machine and a mirror, then (4, 0) (15 coins), which holds decor.
    const std::string script = FrameByFrame(
        {"{\"advance\": 0.5}", "{\"state\": \"game\"}", "{\"give\": {\"coin\": 100}}",
         "{\"stick\": [1, 0], \"for\": 1.9}", 3.0, "{\"stick\": [1, 0], \"for\": 1.0}", 5.0});
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--scene", kSandbox, "--log", log,
                      "--script", "-"},
                     script);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = E2E::JsonLines(r.out);
    ASSERT_EQ(dumps.size(), 480u);

    // Payments, from the coin balance frame by frame.
    std::vector<std::pair<double, int>> trades;
    int balance = 100;
    double shownBoxing = -1, shownMirror = -1, unlocked = -1, buyableNext = -1, shownDecor = -1;
    for (const auto& d : dumps) {
        const double t = d["time"];
        const int coins = d["currencies"].value("coin", 0);
        if (coins < balance) trades.emplace_back(t, balance - coins);
        balance = coins;
        if (unlocked < 0 && Tile(d, "Tile [3,0]")["unlocked"] == true) unlocked = t;
        if (shownBoxing < 0 && Element(d, "Boxing1")["active"] == true) shownBoxing = t;
        if (shownMirror < 0 && Element(d, "Mirror")["active"] == true) shownMirror = t;
        if (buyableNext < 0 && Tile(d, "Tile [4,0]")["buyable"] == true) buyableNext = t;
        if (shownDecor < 0 && Element(d, "Decor_4_0")["active"] == true) shownDecor = t;
    }
    std::vector<int> paid;
    for (const auto& trade : trades)
        paid.push_back(trade.second);
    // 10 coins: 3, 5, then the 2 left; 15 coins: 3, 5, 6, then the 1 left.
    ASSERT_EQ(paid, (std::vector<int>{3, 5, 2, 3, 5, 6, 1}));
    const double pauses[] = {0.44, 0.38, -1, 0.44, 0.38, 0.32};
    for (int i = 0; i < 6; ++i) {
        if (pauses[i] < 0) continue;
        const double gap = trades[i + 1].first - trades[i].first;
        EXPECT_GE(gap, pauses[i] - 1e-4) << "after trade " << i + 1;
        EXPECT_LE(gap, pauses[i] + kFrame + 1e-4) << "after trade " << i + 1;
    }
    EXPECT_EQ(balance, 75);

    // The last trade unlocks the tile; its model pops for 0.5 s, then its elements appear
    // 0.07 s apart in registration order, and only then is the next tile buyable.
    const double paidOff = trades[2].first;
    EXPECT_NEAR(unlocked, paidOff, 1e-4);
    ASSERT_GT(shownBoxing, 0);
    ASSERT_GT(shownMirror, 0);
    EXPECT_GE(shownBoxing - paidOff, 0.5 - 1e-4);
    EXPECT_LE(shownBoxing - paidOff, 0.5 + kFrame + 1e-4);
    EXPECT_GE(shownMirror - shownBoxing, 0.07 - 1e-4);
    EXPECT_LE(shownMirror - shownBoxing, 0.07 + kFrame + 1e-4);
    EXPECT_GT(buyableNext, shownMirror);
    EXPECT_LE(buyableNext - shownMirror, 0.07 + kFrame + 1e-4);
    // The second tile reveals its decor the same way.
    ASSERT_GT(shownDecor, 0);
    EXPECT_GE(shownDecor - trades.back().first, 0.5 - 1e-4);
    EXPECT_LE(shownDecor - trades.back().first, 0.5 + kFrame + 1e-4);

    // Saved at the unlock, with both bought tiles open.
    const std::string tilesSave = dumps.back()["prefs"]["w_tiles"];
    EXPECT_NE(tilesSave.find("3:0:0\n"), std::string::npos) << tilesSave;
    EXPECT_NE(tilesSave.find("4:0:0\n"), std::string::npos) << tilesSave;
    EXPECT_NE(tilesSave.find("5:0:20\n"), std::string::npos) << tilesSave;
    const std::string text = ReadAll(log);
    EXPECT_EQ(CountLines(text, "INFO DOING : Terraform"), 2);
}

TEST(WorldE2E, StandingAtAStackFillsTheGaugeAndStacksItems) {
    TempDir data;
    const std::string log = (data.path() / "game.log").string();
    // Up from the spawn into the water stack's zone, then stay.
    const std::string script = FrameByFrame(
        {"{\"advance\": 0.5}", "{\"state\": \"game\"}", "{\"stick\": [0, 1], \"for\": 1.0}", 6.0});
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--scene", kSandbox, "--log", log,
                      "--script", "-"},
                     script);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = E2E::JsonLines(r.out);
    double entered = -1;
    std::vector<double> arrivals;
    std::size_t height = 0;
    for (const auto& d : dumps) {
        const auto& actions = d["player"]["actions"];
        if (entered < 0 && std::find(actions.begin(), actions.end(), "Stack") != actions.end())
            entered = d["time"].get<double>() - kFrame;
        const std::size_t now = d["player"]["stack"].size();
        if (now > height) arrivals.push_back(d["time"]);
        height = now;
    }
    ASSERT_GT(entered, 0);
    ASSERT_EQ(arrivals.size(), 10u);
    // The shipped rhythm: the first item after the start delay and one fill, the next ones a
    // fill and a pause apart; each up to a few frames late (the waits end on frames, the check
    // follows the frame that fills the gauge).
    const json p =
        ReadJson(std::string(IDLE_ASSETS_DIR) + "/Resources/ActionParameters/StackParameters.json");
    const double first = p["StartDelay"].get<double>() + p["Interval"].get<double>();
    const double apart = p["Interval"].get<double>() + p.value("PauseAfterItem", 0.3);
    EXPECT_LE(apart, 0.35) << "several items a second";
    EXPECT_GE(arrivals[0] - entered, first - 1e-4);
    EXPECT_LE(arrivals[0] - entered, first + 4 * kFrame);
    for (int i = 1; i < 10; ++i) {
        EXPECT_GE(arrivals[i] - arrivals[i - 1], apart - kFrame - 1e-4) << i;
        EXPECT_LE(arrivals[i] - arrivals[i - 1], apart + 2 * kFrame + 1e-4) << i;
    }
    EXPECT_EQ(dumps.back()["player"]["stack"], json(std::vector<std::string>(10, "water")));
    // Items past the tenth took the bottom one's place: each came (one medium haptic each,
    // logged by the sandbox's haptic manager) and ten stay.
    EXPECT_GE(CountLines(ReadAll(log), "INFO [Haptic Manager] Haptic vibration : MediumImpact"),
              11);
}

TEST(WorldE2E, LeavingAStackAtNinetyPercentAddsNothing) {
    TempDir data;
    // The stack action's own defaults (0.5 s of delay, 1 s to fill), slow enough to walk out
    // at 90 %: a copy of the assets with a parameter asset that sets nothing.
    const std::filesystem::path assets = data.path() / "assets";
    std::filesystem::copy(IDLE_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    std::ofstream(assets / "Resources/ActionParameters/StackParameters.json")
        << R"({"type": "StackActionParameters", "Action": "Stack"})";
    // Into the water stack's zone, and out again shortly before the first item is due.
    const std::string script = FrameByFrame({"{\"advance\": 0.5}", "{\"state\": \"game\"}",
                                             "{\"stick\": [0, 1], \"for\": 1.0}", 1.7,
                                             "{\"stick\": [0, -1], \"for\": 1.0}", 3.0});
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--assets", assets.string(),
                      "--scene", kSandbox, "--script", "-"},
                     script);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = E2E::JsonLines(r.out);
    double entered = -1, left = -1;
    for (const auto& d : dumps) {
        const auto& actions = d["player"]["actions"];
        const bool stacking = std::find(actions.begin(), actions.end(), "Stack") != actions.end();
        if (entered < 0 && stacking) entered = d["time"];
        if (entered > 0 && left < 0 && !stacking) left = d["time"];
        EXPECT_TRUE(d["player"]["stack"].empty()) << d["time"];
    }
    ASSERT_GT(entered, 0);
    ASSERT_GT(left, 0);
    // The gauge was about 90 % full (0.5 s of delay, then 1 s to fill).
    const double fill = (left - entered - 0.5) / 1.0;
    EXPECT_GT(fill, 0.75);
    EXPECT_LT(fill, 0.98);
}

TEST(WorldE2E, CorruptWorldSaveIsIgnoredAndTheRestRestores) {
    TempDir data;
    // A first run creates the store; then the save is edited by hand.
    ASSERT_EQ(RunGame({"--headless", "--frames", "2", "--data-dir", data.str()}).status, 0);
    const std::string db = (data.path() / "prefs.sqlite").string();
    const std::string sql =
        "insert or replace into prefs values ('w_tiles', 'string', "
        "'garbage\n3:0:0\n1:2\nx:y:z\n99:99:0\n4:0:-\n4:0:2147483648\n::\n0:0:5:5\n');"
        "insert or replace into prefs values ('w_elements', 'string', ':::\nnot a record\n\n');"
        "insert or replace into prefs values ('Currencycoin', 'int', 42);";
    auto q = E2E::RunCommand({"sqlite3", db, sql});
    ASSERT_EQ(q.status, 0) << q.err;

    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     "{\"advance\": 0.5}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json dump = E2E::LastJsonLine(r.out);
    ASSERT_TRUE(dump.is_object()) << r.out;
    EXPECT_EQ(dump["state"], "menu");
    EXPECT_EQ(Tile(dump, "Tile [3,0]")["unlocked"], true) << "the one good record";
    EXPECT_EQ(Tile(dump, "Tile [4,0]")["unlocked"], false);
    EXPECT_EQ(Tile(dump, "Tile [4,0]")["buyable"], true);
    EXPECT_EQ(Tile(dump, "Tile [0,0]")["left"], Tile(dump, "Tile [0,0]")["price"]);
    EXPECT_EQ(dump["currencies"]["coin"], 42);
}

}  // namespace

namespace {

const std::string kSaveWorld = std::string(IDLE_E2E_DATA_DIR) + "/SaveWorldScene.json";

// Buys "Cheap" (30 coins, at (1, 0)) and then dumps every 0.05 s for four seconds.
std::vector<std::string> BuyCheapLines() {
    std::vector<std::string> lines = {R"({"advance": 0.5})", R"({"state": "game"})",
                                      R"({"give": {"coin": 100}})",
                                      R"({"walk_to": [10, 0], "timeout": 5})"};
    for (int i = 0; i < 80; ++i) {
        lines.push_back(R"({"advance": 0.05})");
        lines.push_back(R"({"dump": "-"})");
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && i < lines.size(); ++i)
        text += lines[i] + "\n";
    return text;
}

json CheapOf(const json& dump) {
    for (const auto& tile : dump.at("tiles"))
        if (tile.at("x") == 1 && tile.at("y") == 0) return tile;
    return json();
}

}  // namespace

// A quit or a pause while a bought tile's reveal plays: the tile is saved as paid, and its
// "bloc" is counted with that save, once (the reveal that ends after a pause adds none).
TEST(WorldE2E, AQuitOrAPauseDuringARevealCountsTheTileOnce) {
    const std::vector<std::string> lines = BuyCheapLines();
    // The run is the same every time: the first dump that shows the tile paid, its reveal
    // still running ("bloc" not yet counted), is where the quit and the pause go.
    std::size_t paidAt = 0;
    {
        TempDir data;
        auto probe = RunGame(
            {"--headless", "--data-dir", data.str(), "--scene", kSaveWorld, "--script", "-"},
            Joined(lines, lines.size()));
        ASSERT_EQ(probe.status, 0) << probe.err;
        const auto dumps = E2E::JsonLines(probe.out);
        for (std::size_t i = 0; i < dumps.size() && !paidAt; ++i)
            if (CheapOf(dumps[i])["unlocked"] == true) {
                ASSERT_FALSE(dumps[i]["currencies"].contains("bloc")) << "the reveal has ended";
                paidAt = 4 + 2 * i + 2;  // the lines up to that dump
            }
        ASSERT_GT(paidAt, 0u) << "the tile was never bought";
        EXPECT_EQ(dumps.back()["currencies"]["bloc"], 1) << "a reveal that ends counts the tile";
    }
    for (const std::string end : {R"({"quit": true})", R"({"pause": true})"
                                                       "\n"
                                                       R"({"pause": false})"
                                                       "\n"
                                                       R"({"advance": 2})"
                                                       "\n"
                                                       R"({"quit": true})"}) {
        SCOPED_TRACE(end);
        TempDir data;
        auto r = RunGame(
            {"--headless", "--data-dir", data.str(), "--scene", kSaveWorld, "--script", "-"},
            Joined(lines, paidAt) + end + "\n");
        ASSERT_EQ(r.status, 0) << r.err;
        auto next = RunGame({"--headless", "--data-dir", data.str(), "--scene", kSaveWorld,
                             "--seconds", "1", "--dump-state", "-"});
        ASSERT_EQ(next.status, 0) << next.err;
        const json after = E2E::LastJsonLine(next.out);
        EXPECT_EQ(CheapOf(after)["unlocked"], true);
        EXPECT_EQ(after["currencies"]["bloc"], 1);
    }
}
