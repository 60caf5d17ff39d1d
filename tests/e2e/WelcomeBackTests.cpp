// The welcome-back grant through the game binary: a first run hires a worker of each kind and
// quits; the time away is then set by editing the stored session end ("last_session") with
// sqlite3, as a clock moved on or back would leave it, and the next runs enter the game, read
// the summary view from the dump and press its collect button with the `click` command.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

using E2E::RunCommand;
using E2E::RunGame;
using E2E::TempDir;

namespace {

// The stored form of the moment `secondsAgo` before now: 100-nanosecond ticks since
// 0001-01-01 UTC with bit 63 set (a local time), as decimal text.
std::string StoredMomentAgo(double secondsAgo) {
    constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::int64_t nowTicks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100 + kUnixEpochTicks;
    const auto ticks = nowTicks - static_cast<std::int64_t>(secondsAgo * 1e7);
    return std::to_string(
        static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | (std::uint64_t{1} << 63)));
}

std::string Sql(const TempDir& data, const std::string& statement) {
    return RunCommand({"sqlite3", (data.path() / "prefs.sqlite").string(), statement}).out;
}

void SetLastSession(const TempDir& data, const std::string& text) {
    Sql(data, "update prefs set value = '" + text + "' where key = 'last_session'");
}

// A first run: both worker kinds hired at level 1, 4900 coins left, then the quit records the
// session end. In the start area the water boy earns what the treadmill asks of the water
// stack in an hour of play, 360 serves of 10 coins; the attendant's towel stack is not open
// yet. An hour away grants a quarter of that: 900 coins, 15 a whole minute.
constexpr int kPerMinute = 15;

void HireAndQuit(const TempDir& data) {
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     "{\"advance\": 0.5}\n{\"state\": \"game\"}\n{\"give\": {\"coin\": 5000}}\n"
                     "{\"upgrade_worker\": \"waterboy\"}\n{\"upgrade_worker\": \"attendant\"}\n"
                     "{\"advance\": 0.5}\n{\"dump\": \"-\"}\n{\"quit\": true}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dump = E2E::LastJsonLine(r.out);
    ASSERT_EQ(dump["currencies"]["coin"], 4900) << r.out;
    ASSERT_EQ(dump["prefs"]["w_levelwaterboy"], 1);
    ASSERT_EQ(dump["prefs"]["w_levelattendant"], 1);
}

bool WelcomeShows(const nlohmann::json& dump) {
    for (const auto& view : dump["view"]["additive"])
        if (view["id"] == "welcome") return true;
    return false;
}

// Boot, enter the game, let the view fade in, dump.
const std::string kIntoGame =
    "{\"advance\": 3}\n{\"state\": \"game\"}\n{\"advance\": 1}\n"
    "{\"dump\": \"-\"}\n";
const std::string kCollect =
    "{\"click\": \"welcome/Popup/CollectButton\"}\n{\"advance\": 1}\n{\"dump\": \"-\"}\n";

TEST(WelcomeBackTest, TimeAwayShowsTheSummaryAndCollectPaysItOnceAndClosesIt) {
    TempDir data;
    HireAndQuit(data);
    // Two hours and a bit away: 120 whole minutes.
    SetLastSession(data, StoredMomentAgo(2 * 3600 + 20));
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                     kIntoGame + kCollect +
                         "{\"click\": \"welcome/Popup/CollectButton\"}\n{\"advance\": 0.5}\n"
                         "{\"dump\": \"-\"}\n{\"quit\": true}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = E2E::JsonLines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_TRUE(WelcomeShows(lines[0])) << lines[0]["view"];
    EXPECT_EQ(lines[0]["currencies"]["coin"], 4900) << "nothing is paid before the button";
    EXPECT_EQ(lines[0]["prefs"]["idle_grant_coins"], 120 * kPerMinute);
    EXPECT_NEAR(lines[0]["prefs"]["idle_grant_seconds"].get<double>(), 2 * 3600 + 22, 5);
    EXPECT_FALSE(WelcomeShows(lines[1])) << "the button closes the view";
    EXPECT_EQ(lines[1]["currencies"]["coin"], 4900 + 120 * kPerMinute);
    EXPECT_EQ(lines[1]["prefs"]["idle_grant_coins"], 0);
    EXPECT_EQ(lines[2]["currencies"]["coin"], 4900 + 120 * kPerMinute)
        << "a press on the closed view pays nothing";

    // The next start is a return of a few seconds: nothing to grant, no view.
    auto again = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"}, kIntoGame);
    ASSERT_EQ(again.status, 0) << again.err;
    const auto dump = E2E::LastJsonLine(again.out);
    EXPECT_FALSE(WelcomeShows(dump));
    EXPECT_EQ(dump["currencies"]["coin"], 4900 + 120 * kPerMinute);
}

// "Double it": the rewarded ad it asks for, once it rewards, pays twice the grant and closes
// the view; the HUD's special time is not granted by that ad.
TEST(WelcomeBackTest, DoubleItShowsARewardedAdAndPaysTwiceTheGrant) {
    TempDir data;
    HireAndQuit(data);
    SetLastSession(data, StoredMomentAgo(3600 + 20));
    std::string script = kIntoGame +
                         "{\"click\": \"welcome/Popup/DoubleButton\"}\n"
                         "{\"advance\": 0.5}\n{\"dump\": \"-\"}\n";
    script += E2E::AdvanceAndDump(20, "0.5");  // the stand-in ad's real seconds
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"}, script);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = E2E::JsonLines(r.out);
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_TRUE(WelcomeShows(lines[0]));
    EXPECT_EQ(lines[1]["services"]["ads"]["showing"], "rewarded");
    EXPECT_EQ(lines[1]["currencies"]["coin"], 4900) << "nothing paid while the ad shows";
    const auto& last = lines.back();
    EXPECT_FALSE(WelcomeShows(last));
    EXPECT_EQ(last["currencies"]["coin"], 4900 + 2 * 60 * kPerMinute);
    EXPECT_EQ(last["prefs"]["idle_grant_coins"], 0);
    EXPECT_EQ(last["special"]["time_left"], 0.0);
}

// The game killed while the view shows: the next start shows the same grant (it was flushed
// with the return's mark), and collecting it pays it once.
TEST(WelcomeBackTest, AKillBeforeCollectingShowsTheSameGrantOnceMore) {
    TempDir data;
    HireAndQuit(data);
    const std::string away = StoredMomentAgo(3600 + 20);
    SetLastSession(data, away);
    // The game reads its script from a pipe kept open, and is killed once the view shows.
    const std::string script =
        "set -u\n"
        "d=$0; game=$1\n"
        "mkfifo \"$d/in\"\n"
        "\"$game\" --headless --data-dir \"$d\" --script - < \"$d/in\" > \"$d/out\" 2>/dev/null &\n"
        "pid=$!\n"
        "exec 3> \"$d/in\"\n"
        "printf '%s\\n' '{\"advance\": 3}' '{\"state\": \"game\"}' '{\"advance\": 1}' "
        "'{\"dump\": \"-\"}' >&3\n"
        "i=0\n"
        "while ! grep -q welcome \"$d/out\" && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
        "kill -9 $pid\n"
        "wait $pid\n"
        "echo \"status $?\"\n"
        "cat \"$d/out\"\n";
    auto killed = RunCommand({"sh", "-c", script, data.str(), IDLE_GAME_BINARY});
    EXPECT_NE(killed.out.find("status 137"), std::string::npos) << killed.out << killed.err;
    const auto shown = E2E::LastJsonLine(killed.out);
    ASSERT_TRUE(WelcomeShows(shown)) << killed.out;
    EXPECT_EQ(shown["prefs"]["idle_grant_coins"], 60 * kPerMinute);
    EXPECT_EQ(Sql(data, "select value from prefs where key = 'last_session'"), away + "\n")
        << "a kill records no session end";

    for (int start = 0; start < 2; ++start) {
        auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                         kIntoGame + kCollect);
        ASSERT_EQ(r.status, 0) << r.err;
        auto lines = E2E::JsonLines(r.out);
        ASSERT_EQ(lines.size(), 2u) << r.out;
        if (start == 0) {
            EXPECT_TRUE(WelcomeShows(lines[0])) << "the grant not collected shows again";
            EXPECT_EQ(lines[0]["prefs"]["idle_grant_coins"], 60 * kPerMinute)
                << "the same grant, not a second";
        } else {
            EXPECT_FALSE(WelcomeShows(lines[0])) << "collected: the next start has nothing";
        }
        EXPECT_EQ(lines[1]["currencies"]["coin"], 4900 + 60 * kPerMinute);
    }
}

TEST(WelcomeBackTest, AClockAYearAheadGrantsTheCapAndAClockSetBackGrantsNothing) {
    TempDir data;
    HireAndQuit(data);
    SetLastSession(data, StoredMomentAgo(365.0 * 24 * 3600));
    auto year = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                        kIntoGame + kCollect + "{\"quit\": true}\n");
    ASSERT_EQ(year.status, 0) << year.err;
    auto lines = E2E::JsonLines(year.out);
    ASSERT_EQ(lines.size(), 2u) << year.out;
    EXPECT_TRUE(WelcomeShows(lines[0]));
    EXPECT_EQ(lines[0]["prefs"]["idle_grant_coins"], 8 * 60 * kPerMinute) << "eight hours counted";
    EXPECT_EQ(lines[0]["prefs"]["idle_grant_seconds"], 8 * 3600);
    EXPECT_EQ(lines[0]["prefs"]["idle_grant_capped"], 1);
    EXPECT_EQ(lines[1]["currencies"]["coin"], 4900 + 8 * 60 * kPerMinute);

    // The session end lies an hour ahead of the clock: a negative time away.
    const std::string ahead = StoredMomentAgo(-3600);
    SetLastSession(data, ahead);
    auto back = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                        kIntoGame + "{\"quit\": true}\n");
    ASSERT_EQ(back.status, 0) << back.err;
    const auto dump = E2E::LastJsonLine(back.out);
    EXPECT_FALSE(WelcomeShows(dump));
    EXPECT_EQ(dump["currencies"]["coin"], 4900 + 8 * 60 * kPerMinute);
    EXPECT_EQ(dump["prefs"]["idle_grant_coins"], 0);
    EXPECT_LT(dump["session"]["idle_time"].get<double>(), 0);
    // The quit keeps the later end: recording the clock's earlier moment would pay, once the
    // clock is put right, for the hour in between, which was never spent away.
    EXPECT_EQ(Sql(data, "select value from prefs where key = 'last_session'"), ahead + "\n");
    auto next = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"}, kIntoGame);
    ASSERT_EQ(next.status, 0) << next.err;
    const auto after = E2E::LastJsonLine(next.out);
    EXPECT_LT(after["session"]["idle_time"].get<double>(), 0);
    EXPECT_FALSE(WelcomeShows(after));
    EXPECT_EQ(after["currencies"]["coin"], 4900 + 8 * 60 * kPerMinute);
}

TEST(WelcomeBackTest, NoWorkerHiredGrantsNothing) {
    TempDir data;
    auto first = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"},
                         "{\"advance\": 0.5}\n{\"quit\": true}\n");
    ASSERT_EQ(first.status, 0) << first.err;
    SetLastSession(data, StoredMomentAgo(5 * 3600));
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--script", "-"}, kIntoGame);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dump = E2E::LastJsonLine(r.out);
    EXPECT_FALSE(WelcomeShows(dump));
    EXPECT_EQ(dump["currencies"].value("coin", 0), 0);
    EXPECT_FALSE(dump["prefs"].contains("idle_grant_coins"));
    EXPECT_TRUE(dump["prefs"]["idle_grant_for"].is_string()) << "the return was measured";
}

}  // namespace
