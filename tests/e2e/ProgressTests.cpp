// The player's progress against early ends, bad inputs and an unusable store: a quit before
// the world is built keeps the bought tiles, a run that ends with status 2 leaves the store's
// bytes as they were, an unusable store is said once and ends the run non-zero, and values
// from outside (script amounts, currency ids, frame times, stream bounds) are held to range.

#include "GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using E2E::ReadAll;
using E2E::RunCommand;
using E2E::RunGame;
using E2E::TempDir;
using nlohmann::json;
namespace fs = std::filesystem;

// Runs the `sqlite3` command-line tool, so it must be installed where the tests run. The check is
// an EXPECT because the ASSERT macros return without a value and cannot stand in a function that
// returns one; after a failed query the caller goes on with whatever was printed. Each row comes
// back ended by a newline, which is why a single value compares equal to "3\n".
std::string Query(const std::string& db, const std::string& sql) {
    auto r = RunCommand({"sqlite3", db, sql});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// The stream is a temporary, closed at the end of the statement, so the bytes are written out
// before a game is started on the file.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // Keyed by the path relative to the folder and sorted by the map, so the order in which the
    // folder is walked does not matter. Comparing two snapshots with == finds a changed byte, a
    // removed file and a new one alike.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), dir).string()] = ReadAll(entry.path().string());
    return files;
}

// The pointer leads into `dump`, so the dump must be a named object that outlives it, not a
// temporary. A tile that is not there gives null, which callers have to check before they
// dereference.
const json* Tile(const json& dump, const std::string& name) {
    for (const auto& t : dump.at("tiles"))
        if (t["name"] == name) return &t;
    return nullptr;
}

TEST(ProgressE2E, AQuitBeforeTheWorldIsBuiltKeepsTheBoughtTiles) {
    TempDir data;
    // The first run creates the database and its `prefs` table, which the insert below needs.
    ASSERT_EQ(RunGame({"--headless", "--frames", "2", "--data-dir", data.str()}).status, 0);
    const std::string db = (data.path() / "prefs.sqlite").string();
    // The purchase is written straight into the store while no game is running: the tile at (3, 0)
    // and a balance of 5 coins. The "\n" is a real newline inside the stored text.
    Query(db,
          "insert or replace into prefs values ('w_tiles', 'string', '3:0:0\n');"
          "insert or replace into prefs values ('Currencycoin', 'int', 5);");
    // Read after the insert, so it already holds the bought tile. The same query runs again after
    // the quit, and `order by key` makes the two texts comparable as they are.
    const std::string before = Query(db,
                                     "select key, value from prefs where key like 'w_%' or "
                                     "key like 'c_position%' order by key");

    // No frame runs: the boot never reaches the world, and the run ends with a quit.
    auto r = RunGame({"--headless", "--frames", "0", "--data-dir", data.str()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Query(db,
                    "select key, value from prefs where key like 'w_%' or key like "
                    "'c_position%' order by key"),
              before);

    // This launch runs long enough to build the world from the store, which shows that the kept
    // row is still usable and not merely unchanged.
    auto next =
        RunGame({"--headless", "--seconds", "0.5", "--data-dir", data.str(), "--dump-state", "-"});
    ASSERT_EQ(next.status, 0) << next.err;
    const json dump = E2E::LastJsonLine(next.out);
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_TRUE(Tile(dump, "Tile [3,0]")) << next.out;
    EXPECT_EQ((*Tile(dump, "Tile [3,0]"))["unlocked"], true) << "the bought tile is still open";
    EXPECT_EQ(dump["currencies"]["coin"], 5);
}

TEST(ProgressE2E, ARunThatEndsWithStatusTwoLeavesTheStoreAsItWas) {
    TempDir work;
    const fs::path assets = work.path() / "assets";
    // Copies of the shipped assets, each with one data asset broken.
    const auto assetsWith = [&](const std::string& name, const std::string& file,
                                const char* text) {
        // Each variant needs a folder name of its own: without an overwrite option, fs::copy
        // throws when a file is already there.
        const fs::path copy = work.path() / name;
        fs::copy(IDLE_ASSETS_DIR, copy, fs::copy_options::recursive);
        // A null text means the file is deleted instead of rewritten; the missing-animation case
        // uses this.
        if (text)
            WriteFile((copy / file).string(), text);
        else
            fs::remove(copy / file);
        return copy.string();
    };
    // Four ways for an id list to be bad: JSON cut off in the middle, a number in place of the
    // list, no list at all, and a list that lacks an id the game needs.
    const std::string brokenStates =
        assetsWith("states", "Resources/StateIds.json", "{\"Ids\": [1");
    const std::string viewIdsNotAList =
        assetsWith("views", "Resources/ViewIds.json", "{\"Ids\": 5}");
    const std::string noStateList = assetsWith("nostates", "Resources/StateIds.json", "{}");
    const std::string noMenuState =
        assetsWith("nomenu", "Resources/StateIds.json", "{\"Ids\": [\"loading\", \"game\"]}");
    const std::string noAnimation =
        assetsWith("animation", "Resources/Animations/Customer.json", nullptr);
    // Well-formed JSON whose type belongs to another kind of action, so only a check of the type
    // against the place that uses it can refuse it.
    const std::string badParameters =
        assetsWith("parameters", "Resources/ActionParameters/StackParameters.json",
                   R"({"type": "TerraformActionParameters", "Action": "Terraform"})");
    // This path serves both as the argument and as the expected part of the error: the message has
    // to name the file that was given.
    const std::string badScene = work.Write("bad.json", "{\"children\": [");
    const std::string zeroCell =
        work.Write("cell.json", R"({"children": [{"name": "World", "components": [
            {"type": "World", "m_cellSize": 0}]}]})");
    // "t" holds text where other scripts give a number of seconds.
    const std::string badScript = work.Write("bad.jsonl", "{\"t\": \"soon\", \"quit\": true}\n");

    struct Case {
        const char* name;
        std::vector<std::string> args;  // beside --headless --data-dir
        std::string error;              // a part of the message on standard error
        bool window = false;            // without --headless (refused before any window opens)
    };
    // The data folder lies inside `work` instead of being a TempDir itself, so each pass can
    // delete and rebuild it. The links, asset copies and inputs sit beside it and stay out of its
    // snapshot.
    const std::string dataDir = (work.path() / "data").string();
    // Links from outside the data folder to its files: an output is refused by the file it
    // names, not by its path.
    const std::string hardLink = (work.path() / "linked.json").string();
    const std::string symLink = (work.path() / "settings.json").string();
    const char* kKept = "a file the game keeps in its data directory";
    // Some rows give the same file under another spelling: "/./prefs.sqlite-wal" would slip past a
    // plain comparison of path texts. The last row is a frame time above 0 as a double that
    // becomes 0 as a float, since 1e-300 lies far below the smallest float, about 1.4e-45.
    const std::vector<Case> cases = {
        {"malformed scene", {"--scene", badScene}, badScene},
        {"cell size 0", {"--scene", zeroCell}, "/m_cellSize: must lie between 0.01 and 1000"},
        {"broken StateIds", {"--assets", brokenStates}, "StateIds.json"},
        {"ViewIds not a list", {"--assets", viewIdsNotAList}, "ViewIds.json: /Ids: expected"},
        {"StateIds without a list", {"--assets", noStateList}, "StateIds.json: /Ids: missing"},
        {"StateIds without menu",
         {"--assets", noMenuState},
         "StateIds.json: /Ids: missing \"menu\""},
        {"missing controller",
         {"--assets", noAnimation},
         "Animations/Customer.json: /: missing: the animation controller named at"},
        {"parameters of another kind",
         {"--assets", badParameters},
         "StackParameters.json: /type: expected \"StackActionParameters\""},
        {"bad script", {"--script", badScript}, "bad.jsonl"},
        {"dump onto the store", {"--dump-state", dataDir + "/prefs.sqlite"}, kKept},
        {"dump onto its log", {"--dump-state", dataDir + "/./prefs.sqlite-wal"}, kKept},
        {"log onto the store", {"--log", dataDir + "/prefs.sqlite"}, kKept},
        {"log onto the service keys", {"--log", dataDir + "/services.json"}, kKept},
        {"dump onto the service keys", {"--dump-state", dataDir + "/services.json"}, kKept},
        {"dump onto a hard link to the store", {"--dump-state", hardLink}, kKept},
        {"log onto a symbolic link to the keys", {"--log", symLink}, kKept},
        {"screenshot onto the store", {"--screenshot", dataDir + "/prefs.sqlite"}, kKept, true},
        {"log in a missing folder", {"--log", dataDir + "/none/game.log"}, "no such folder"},
        {"headless screenshot", {"--screenshot", dataDir + "/../shot.png"}, "needs a window"},
        {"headless benchmark", {"--bench-frames", "10"}, "--bench-frames needs a window"},
        {"frame time 0 as a float", {"--dt", "1e-300"}, "--dt takes a frame time"},
    };
    // Every case runs against a healthy store and then against a corrupt one, because even opening
    // the store could change the second.
    for (const bool corrupt : {false, true}) {
        fs::remove_all(dataDir);
        if (corrupt) {
            // A store that is not a database would be moved aside by an open.
            fs::create_directories(dataDir);
            WriteFile(dataDir + "/prefs.sqlite", "not a database");
        } else {
            // The healthy store is made by a real run, so the snapshot also holds the other files
            // that the game leaves in its folder.
            ASSERT_EQ(RunGame({"--headless", "--frames", "30", "--data-dir", dataDir}).status, 0);
        }
        // The links must be made again on each pass. A hard link left from the first pass would
        // still lead to the old, deleted database and not to the new one, and creating a link over
        // an existing name throws.
        fs::remove(hardLink);
        fs::remove(symLink);
        fs::create_hard_link(dataDir + "/prefs.sqlite", hardLink);
        // In the corrupt pass the folder holds only prefs.sqlite, so this link points at a file
        // that does not exist yet. Writing through it would create the file, and it has to be
        // refused all the same.
        fs::create_symlink(dataDir + "/services.json", symLink);
        // One snapshot serves all cases of the pass and the folder is not reset between them, so a
        // case that writes something makes the ones after it fail too. The first failure is the
        // one to look at.
        const auto before = Snapshot(dataDir);
        ASSERT_FALSE(before.empty());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (corrupt ? ", corrupt store" : ""));
            std::vector<std::string> args = {"--frames", "5", "--data-dir", dataDir};
            // Only the case marked `window` goes without --headless, because a headless run
            // refuses a screenshot for another reason.
            if (!c.window) args.insert(args.begin(), "--headless");
            args.insert(args.end(), c.args.begin(), c.args.end());
            auto r = RunGame(args);
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
            // Status and message are not enough: the bytes must match as well, and no file may
            // have been added, such as a log or a database side file.
            EXPECT_EQ(Snapshot(dataDir), before) << "the store was touched";
        }
    }
    // Checked on its own because Snapshot lists regular files only, and an empty folder would not
    // show there.
    EXPECT_FALSE(fs::exists(dataDir + "/none"));
}

TEST(ProgressE2E, AScriptDumpOntoTheStoreIsRefused) {
    TempDir data;
    const std::string db = (data.path() / "prefs.sqlite").string();
    // The refused dump stands between two good lines. Status 0 and the 3 coins found in the store
    // show that the script went on after it and that the database still works.
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     "{\"advance\": 0.2}\n{\"dump\": \"" + db + "\"}\n{\"give\": {\"coin\": 3}}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("would overwrite " + db), std::string::npos) << r.err;
    EXPECT_EQ(Query(db, "select value from prefs where key = 'Currencycoin'"), "3\n");
}

TEST(ProgressE2E, AStoreThatCannotBeUsedIsSaidOnceAndTheRunEndsNonZero) {
    TempDir work;
    // A plain file stands where the folder should be, so creating the folder fails whatever rights
    // the user running the tests has.
    const std::string notAFolder = work.Write("data", "a file where the data folder should be");
    const std::string log = (work.path() / "game.log").string();
    auto r = RunGame(
        {"--headless", "--seconds", "2", "--data-dir", notAFolder, "--log", log, "--script", "-"},
        "{\"give\": {\"coin\": 10}}\n{\"pause\": true}\n{\"pause\": false}\n");
    EXPECT_EQ(r.status, 1) << "the last save failed";
    // The path appears twice, once as the folder wanted and once as the cause. The message must
    // come once, however many saves fail during the run.
    EXPECT_EQ(E2E::CountLines(r.err,
                              "game: progress cannot be saved: cannot create the data "
                              "directory " +
                                  notAFolder + " (" + notAFolder + " is not a directory)"),
              1)
        << r.err;
    const std::string text = ReadAll(log);
    int failures = 0;
    // `at` moves one character past each hit, so the next search cannot find the same one. The
    // loop ends when find returns npos, before the step is applied.
    for (std::size_t at = 0; (at = text.find("ERROR [Prefs] Save failed", at)) != std::string::npos;
         ++at)
        ++failures;
    EXPECT_EQ(failures, 1) << text;
    // The file in the way is neither replaced nor moved aside.
    EXPECT_EQ(ReadAll(notAFolder), "a file where the data folder should be");
}

TEST(ProgressE2E, ScriptAmountsAndCurrenciesOutOfRangeAreRefusedAndBalancesSaturate) {
    TempDir data;
    const std::string log = (data.path() / "game.log").string();
    // The first gift fills the balance to INT_MAX and the second would wrap it to a negative
    // number. 1099511627776 is 2^40, whose low 32 bits are all 0, so a careless narrowing would
    // take it for 0; 1.5 would be cut to 1. The last name holds a NUL character and would read as
    // "co" in code that stops there.
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--log", log, "--script", "-"},
                     "{\"advance\": 0.1}\n"
                     "{\"give\": {\"coin\": 2147483647}}\n"
                     "{\"give\": {\"coin\": 1}}\n"
                     "{\"give\": {\"coin\": -5}}\n"
                     "{\"give\": {\"coin\": 1099511627776}}\n"
                     "{\"give\": {\"coin\": 1.5}}\n"
                     "{\"give\": {\"gems\": 3, \"Currency\": 1, \"\": 1, \"co\\u0000in\": 1}}\n"
                     "{\"advance\": 0.1}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json dump = E2E::LastJsonLine(r.out);
    // The whole object is compared, so one added currency key is enough to fail, whatever its
    // amount.
    EXPECT_EQ(dump["currencies"], json({{"coin", INT_MAX}})) << "no new keys, no wrap";
    const std::string text = ReadAll(log);
    for (const char* refused : {"-5", "1099511627776", "1.5"})
        EXPECT_NE(text.find(std::string("give coin takes a whole number from 0 to 2147483647, "
                                        "not ") +
                            refused),
                  std::string::npos)
            << refused;
    EXPECT_NE(text.find("\"gems\" is not a currency of the game"), std::string::npos) << text;
}

// A customer kind bought as a worker would charge and hire a customer who walks out, again on
// every launch: refused before anything is charged.
TEST(ProgressE2E, OnlyWorkerKindsCanBeBought) {
    TempDir data;
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     "{\"advance\": 0.5}\n{\"give\": {\"coin\": 100}}\n"
                     "{\"upgrade_worker\": \"visitor\"}\n{\"upgrade_worker\": \"waterboy\"}\n"
                     "{\"advance\": 0.1}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json dump = E2E::LastJsonLine(r.out);
    // A missing key reads as -1, so this expects that no level was ever written for the customer
    // kind.
    EXPECT_EQ(dump["prefs"].value("w_levelvisitor", -1), -1) << dump["prefs"].dump();
    EXPECT_EQ(dump["prefs"].value("w_levelwaterboy", 0), 1);
    // The worker's first level costs 50: 100 given, 50 left. A charge for the refused purchase
    // would show here too.
    EXPECT_EQ(dump["currencies"]["coin"], 50) << "only the worker was charged";
    EXPECT_NE(r.err.find("\"visitor\" is a customer kind, not a worker; nothing is charged"),
              std::string::npos)
        << r.err;
}

TEST(ProgressE2E, AStreamScriptStopsAtTheSecondsAndFramesGiven) {
    TempDir data;
    // The script asks for 100 s and the option allows 1 s. The single dump expected comes from
    // --dump-state at the end; the script's own dump line would make a second.
    auto r = RunGame({"--headless", "--seconds", "1", "--data-dir", data.str(), "--script", "-",
                      "--dump-state", "-"},
                     "{\"advance\": 100}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = E2E::JsonLines(r.out);
    ASSERT_EQ(dumps.size(), 1u) << "the line after the stop does not run";
    // Time moves in whole frames, so the stop may miss 1.0 by up to one frame of 1/60 s; the 1e-6
    // allows for rounding.
    EXPECT_NEAR(dumps[0]["time"].get<double>(), 1.0, 1.0 / 60 + 1e-6);

    // Ten frames end long before the scripted quit at 5 s, so frame 10 shows that the frame limit
    // ended the run.
    auto f = RunGame({"--headless", "--frames", "10", "--data-dir", data.str(), "--script", "-",
                      "--dump-state", "-"},
                     "{\"t\": 5, \"quit\": true}\n");
    ASSERT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(E2E::LastJsonLine(f.out)["frame"], 10);
}

}  // namespace
