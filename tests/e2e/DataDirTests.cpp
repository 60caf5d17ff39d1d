// One game process per data directory: a second launch on a directory in use says so in one
// line, exits 1 and writes nothing, so the first keeps everything it earned; a lock left by a
// killed process never blocks the next launch.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using E2E::RunCommand;
using E2E::RunGame;
using E2E::TempDir;

std::string Sql(const TempDir& data, const std::string& statement) {
    return RunCommand({"sqlite3", (data.path() / "prefs.sqlite").string(), statement}).out;
}

// The first game plays from a pipe kept open; the second runs while the first shows its dump.
// $2 is the first game's end: "quit" (an orderly end) or "kill" (kill -9).
const char* kTwoGames =
    "set -u\n"
    "d=$0; game=$1; end=$2\n"
    "mkfifo \"$d/in\"\n"
    "\"$game\" --headless --data-dir \"$d\" --script - < \"$d/in\" > \"$d/out\" 2>/dev/null &\n"
    "pid=$!\n"
    "exec 3> \"$d/in\"\n"
    "printf '%s\\n' '{\"advance\": 0.5}' '{\"give\": {\"coin\": 500}}' '{\"dump\": \"-\"}' >&3\n"
    "i=0\n"
    "while ! grep -q currencies \"$d/out\" && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
    "\"$game\" --headless --frames 30 --data-dir \"$d\" 2> \"$d/second-err\"\n"
    "echo \"second $?\"\n"
    "if [ \"$end\" = kill ]; then kill -9 $pid; else\n"
    "  printf '%s\\n' '{\"give\": {\"coin\": 7}}' '{\"quit\": true}' >&3; fi\n"
    "wait $pid\n"
    "echo \"first $?\"\n"
    "cat \"$d/second-err\"\n";

TEST(DataDirE2E, ASecondProcessOnTheDataDirectoryIsRefusedAndTheFirstKeepsItsProgress) {
    TempDir data;
    ASSERT_EQ(RunGame({"--headless", "--frames", "30", "--data-dir", data.str()}).status, 0);
    auto r = RunCommand({"sh", "-c", kTwoGames, data.str(), IDLE_GAME_BINARY, "quit"});
    EXPECT_NE(r.out.find("second 1\n"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.out.find("first 0\n"), std::string::npos) << r.out << r.err;
    const std::string said = r.out.substr(r.out.find("first 0\n") + 8);
    EXPECT_NE(said.find("another game process (process "), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    EXPECT_EQ(Sql(data, "select value from prefs where key = 'Currencycoin'"), "507\n");
}

TEST(DataDirE2E, ALockLeftByAKilledProcessDoesNotBlockTheNextLaunch) {
    TempDir data;
    auto killed = RunCommand({"sh", "-c", kTwoGames, data.str(), IDLE_GAME_BINARY, "kill"});
    ASSERT_NE(killed.out.find("first 137\n"), std::string::npos) << killed.out << killed.err;
    auto next = RunGame({"--headless", "--frames", "30", "--data-dir", data.str()});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err.find("another game process"), std::string::npos) << next.err;
}

}  // namespace
