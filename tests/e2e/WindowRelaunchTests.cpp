// A windowed launch after a run that was killed: the killed run's last saves live only in the
// store's write-ahead log, and the window's first frame (run before the store is open, on a
// snapshot of it) must see them, or the world it restores is older and the quit's save writes
// that older state over them.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Query(const fs::path& file, const std::string& key) {
    return E2E::RunCommand(
               {"sqlite3", file.string(), "SELECT value FROM prefs WHERE key = '" + key + "'"})
        .out;
}

}  // namespace

TEST(WindowRelaunch, AWindowAfterAKillKeepsWhatTheKilledRunHadSaved) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    E2E::TempDir data, copy;
    // The bot plays for four seconds and is killed: tiles bought and coins earned, saved in
    // the log, which no clean close has folded into the file.
    E2E::RunCommand({"timeout", "-s", "KILL", "4", IDLE_GAME_BINARY, "--headless", "--autoplay",
                     "--seconds", "100000", "--seed", "5", "--data-dir", data.str()});
    const fs::path log = data.path() / "prefs.sqlite-wal";
    ASSERT_TRUE(fs::exists(log) && fs::file_size(log) > 0) << "the kill left no log";
    // What the killed run had committed, read from a copy (reading in place would fold it).
    fs::copy_file(data.path() / "prefs.sqlite", copy.path() / "prefs.sqlite");
    fs::copy_file(log, copy.path() / "prefs.sqlite-wal");
    const std::string tiles = Query(copy.path() / "prefs.sqlite", "w_tiles");
    const std::string coins = Query(copy.path() / "prefs.sqlite", "Currencycoin");
    ASSERT_NE(tiles, "");

    // A second in the window, in the menu: nothing is bought or earned, and the quit saves.
    auto r = E2E::RunGame({"--data-dir", data.str(), "--seconds", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Query(data.path() / "prefs.sqlite", "w_tiles"), tiles);
    EXPECT_EQ(Query(data.path() / "prefs.sqlite", "Currencycoin"), coins);
}
