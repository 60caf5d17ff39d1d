// The binary's contract: arguments, exit statuses, the state dump and the store on disk.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

using E2E::RunGame;
using E2E::TempDir;

TEST(BootTest, HeadlessRunDumpsStateAndLeavesTheStoreOnDisk) {
    TempDir data;
    // The 0.15 s of the boot are 9 frames at 60 a second, which leaves 11 of the 20 for the
    // services' answers before the menu must be reached.
    auto r =
        RunGame({"--headless", "--frames", "20", "--data-dir", data.str(), "--dump-state", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto dump = E2E::LastJsonLine(r.out);
    ASSERT_TRUE(dump.is_object()) << r.out;
    // The boot waits a frame for each outside service's answer, then 0.15 s.
    EXPECT_EQ(dump["frame"], 20);
    EXPECT_NEAR(dump["time"].get<double>(), 20.0 / 60, 1e-5);
    EXPECT_EQ(dump["state"], "menu");
    EXPECT_EQ(dump["prefs"]["v"], "1.0");
    // The store on disk holds the save version, in the documented table.
    const std::string db = (data.path() / "prefs.sqlite").string();
    // Runs after the game has exited and reads the file through the sqlite3 command-line tool,
    // which the machine must have. The tool separates columns with a bar, hence the expected line.
    auto q = E2E::RunCommand({"sqlite3", db, "select key, kind, value from prefs where key = 'v'"});
    EXPECT_EQ(q.out, "v|string|1.0\n");
}

// The loading view goes as soon as the boot is done and it has faded in: the shipped level
// shows its menu, fully, 1.2 s after the start.
TEST(BootTest, TheMenuShowsOnceTheBootIsDone) {
    TempDir data;
    auto r =
        RunGame({"--headless", "--seconds", "1.2", "--data-dir", data.str(), "--dump-state", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dump = E2E::LastJsonLine(r.out);
    EXPECT_EQ(dump["state"], "menu");
    EXPECT_EQ(dump["view"]["current"], "menu") << dump["view"].dump();
    EXPECT_EQ(dump["view"]["opacity"], 1.0) << dump["view"].dump();
}

TEST(BootTest, BadArgumentsAndBadDataFilesExitWithTwo) {
    TempDir dir;
    const std::string bad = dir.Write("broken.json", "{ \"children\": [ { \"name\": 3 } ] }");
    const std::string overflow = dir.Write(
        "overflow.json", R"({ "children": [ { "transform": { "position": [0, 1e400, 0] } } ] })");
    // 15,000 objects, each the only child of the one before; the error names the level at
    // which the nesting bound (256 arrays and objects) is passed.
    std::string nested, pointerAtBound;
    for (int i = 0; i < 15000; ++i)
        nested += R"({"children":[)";
    for (int i = 0; i < 15000; ++i)
        nested += "]}";
    for (int i = 0; i < 128; ++i)
        pointerAtBound += "/children/0";
    const std::string deep = dir.Write("deep.json", nested);
    const std::string deepMessage =
        "deep.json: " + pointerAtBound + ": nested deeper than 256 levels";
    // Inputs that are not regular files, or too large, or a line without an end: each is
    // refused at once, named, never read without bound or waited on.
    const std::string fifo = (dir.path() / "fifo").string();
    ASSERT_EQ(E2E::RunCommand({"mkfifo", fifo}).status, 0);
    const std::string huge = (dir.path() / "huge.json").string();
    std::filesystem::resize_file(dir.Write("huge.json", ""), std::uintmax_t{70} << 20);
    const std::string longLine =
        dir.Write("long.jsonl", "{\"t\": 0, \"give\": {\"coin\": 1}, \"pad\": \"" +
                                    std::string(70000, 'x') + "\"}\n");
    const std::vector<std::string> run = {"--headless", "--frames", "30", "--data-dir",
                                          dir.str() + "/data"};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = run;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {with({"--remote-config", "/dev/zero"}), "--remote-config /dev/zero: is not a regular file"},
        {with({"--remote-config", fifo}), "fifo: is not a regular file"},
        {with({"--remote-config", huge}), "huge.json: larger than 64 MiB"},
        {with({"--script", "/dev/zero"}), "/dev/zero: is not a regular file"},
        {with({"--script", dir.str()}), ": is a folder"},
        {with({"--script", fifo}), "fifo: is not a regular file"},
        {with({"--script", longLine}), "long.jsonl:1: longer than 65536 bytes"},
        {with({"--scene", fifo}), "fifo: /: is not a regular file"},
        {with({"--stats-every", "1e-20"}), "--stats-every takes a number of game seconds"},
        {{"--frames", "ten"}, "--frames takes a whole number"},
        {{"--bogus"}, "unknown option"},
        {{"--headless", "--frames", "1", "--data-dir", dir.str(), "--scene", bad},
         "broken.json: /children/0/name: expected a string"},
        {{"--headless", "--frames", "1", "--data-dir", dir.str(), "--scene",
          dir.str() + "/none.json"},
         "none.json: /: cannot be read"},
        {{"--headless", "--frames", "1", "--data-dir", dir.str(), "--scene", overflow},
         "overflow.json: /children/0/transform/position/1: not valid JSON: number overflow"},
        {{"--headless", "--frames", "1", "--data-dir", dir.str(), "--scene", deep},
         deepMessage.c_str()},
        {{"--headless", "--frames", "1", "--data-dir", dir.str(), "--scene", "/dev/zero"},
         "/dev/zero: /: is not a regular file"},
    };
    for (const auto& c : cases) {
        auto r = RunGame(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Standard input without line ends (a device) ends the run with status 2, its memory bounded.
TEST(BootTest, AStandardInputScriptWithoutLineEndsIsRefused) {
    TempDir data;
    auto r = E2E::RunCommand({"sh", "-c", "\"$0\" --headless --data-dir \"$1\" --script - < /dev/zero",
                              IDLE_GAME_BINARY, data.str()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--script -: a line longer than 65536 bytes"), std::string::npos) << r.err;
}

TEST(BootTest, StandardInputScriptAdvancesAndDumpsStepByStep) {
    TempDir data;
    auto r =
        RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                "{\"advance\": 0.5}\n{\"dump\": \"-\"}\n{\"advance\": 0.25}\n{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = E2E::JsonLines(r.out);
    // One line for each dump asked for, and none added when the script ends.
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_NEAR(lines[0]["time"].get<double>(), 0.5, 1e-4);
    // The clock carries on between script lines: 0.5 + 0.25 = 0.75. The tolerance allows for
    // rounding in the summed frame steps.
    EXPECT_NEAR(lines[1]["time"].get<double>(), 0.75, 1e-4);
}
