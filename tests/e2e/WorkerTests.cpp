// Hired workers on the default level while the player stands idle: they fetch their resource,
// serve the customers who ask for it, never two for one customer, and leave the coins at the
// machines. Special mode: its timer counts down in play time only, and doubles payouts.

#include "GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <string>

using E2E::RunGame;
using E2E::TempDir;
using nlohmann::json;

namespace {

std::vector<json> Play(const TempDir& data, const std::string& script) {
    auto r =
        RunGame({"--headless", "--data-dir", data.str(), "--seed", "1", "--script", "-"}, script);
    EXPECT_EQ(r.status, 0) << r.err;
    return E2E::JsonLines(r.out);
}

float Moved(const json& a, const json& b) {
    return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

TEST(WorkersE2E, WithThePlayerIdleTwoWaterBoysServeTheWaterCustomersAlone) {
    TempDir data;
    std::string script =
        "{\"advance\": 0.3}\n{\"state\": \"game\"}\n{\"give\": {\"coin\": 100}}\n"
        "{\"upgrade_worker\": \"waterboy\"}\n{\"upgrade_worker\": \"waterboy\"}\n";
    script += E2E::AdvanceAndDump(300, "1");
    const auto dumps = Play(data, script);
    ASSERT_EQ(dumps.size(), 300u);
    const json& last = dumps.back();
    ASSERT_EQ(last["workers"].size(), 2u);
    EXPECT_GE(last["served"]["workers"].get<int>(), 5) << "in five minutes";
    EXPECT_EQ(last["served"]["player"], 0);
    EXPECT_EQ(last["served"]["workers_coins"], 10 * last["served"]["workers"].get<int>())
        << "water pays 10";
    // The coins wait at the machines for the player: the idle one, two cells away, collects
    // at most the few that bounce its way.
    EXPECT_LT(
        last["currencies"]["coin"].get<int>() - dumps.front()["currencies"]["coin"].get<int>(),
        last["served"]["workers_coins"].get<int>() / 4);
    for (const json& d : dumps) {
        EXPECT_LT(Moved(d["player"]["position"], dumps.front()["player"]["position"]), 0.01f);
        std::set<std::string> targets;
        for (const json& w : d["workers"]) {
            EXPECT_LE(w["carried"].get<int>(), w["capacity"].get<int>());
            if (w["target"].is_null()) continue;
            EXPECT_TRUE(targets.insert(w["target"].get<std::string>()).second)
                << "two units head for one customer at " << d["time"];
        }
    }
}

TEST(SpecialModeE2E, TheTimerCountsPlayTimeOnlyAndPayoutsAreDoubledWhileItRuns) {
    TempDir data;
    std::string script =
        "{\"advance\": 0.3}\n{\"state\": \"game\"}\n{\"give\": {\"coin\": 100}}\n"
        "{\"upgrade_worker\": \"waterboy\"}\n{\"advance\": 4}\n"  // the game view fades in
        "{\"click\": \"game/SafeArea/RewardedButton\"}\n";
    script += E2E::AdvanceAndDump(20, "0.5");  // the stand-in ad runs its few real seconds
    script += E2E::AdvanceAndDump(30, "1");
    // The settings view holds the time scale at 0 for 20 s.
    script +=
        "{\"click\": \"game/SafeArea/SettingsButton\"}\n{\"advance\": 1}\n{\"dump\": \"-\"}\n"
        "{\"advance\": 20}\n{\"dump\": \"-\"}\n"
        "{\"click\": \"settings/Popup/CloseButton\"}\n";
    script += E2E::AdvanceAndDump(120, "1");
    const auto dumps = Play(data, script);
    ASSERT_EQ(dumps.size(), 172u);
    // The reward: 02:00 to count down.
    std::size_t granted = 0;
    while (granted < 20 && !dumps[granted]["special"]["active"].get<bool>())
        ++granted;
    ASSERT_LT(granted, 20u) << "no special time granted";
    const double start = dumps[granted]["special"]["time_left"];
    EXPECT_GT(start, 119.0);
    EXPECT_LE(start, 120.0);
    EXPECT_EQ(dumps[granted]["special"]["payout_multiplier"], 2);
    EXPECT_EQ(dumps[granted]["special"]["speed_factor"], 1.5);
    // Counts down with play time: after 30 s of play, 30 s less.
    const json& before = dumps[49];
    EXPECT_NEAR(before["special"]["time_left"].get<double>(),
                start - (before["time"].get<double>() - dumps[granted]["time"].get<double>()), 0.1);
    // Stands still while the settings view is open.
    const json& open = dumps[50];
    const json& stillOpen = dumps[51];
    EXPECT_EQ(stillOpen["time_scale"], 0.0);
    EXPECT_EQ(open["special"]["time_left"], stillOpen["special"]["time_left"]);
    EXPECT_EQ(open["time"], stillOpen["time"]);
    // Ends 120 s of play after the grant, and stays ended.
    double endedAt = -1;
    for (const json& d : dumps)
        if (endedAt < 0 && d["time"].get<double>() > dumps[granted]["time"].get<double>() &&
            !d["special"]["active"].get<bool>())
            endedAt = d["time"];
    ASSERT_GT(endedAt, 0) << "special mode never ended";
    EXPECT_NEAR(endedAt - dumps[granted]["time"].get<double>(), start, 1.01);
    EXPECT_EQ(dumps.back()["special"]["time_left"], 0.0);
    EXPECT_EQ(dumps.back()["special"]["payout_multiplier"], 1);
    // Every water serve pays 20 while it runs and 10 after.
    int doubled = 0, plain = 0;
    for (std::size_t i = 1; i < dumps.size(); ++i) {
        const int served =
            dumps[i]["served"]["workers"].get<int>() - dumps[i - 1]["served"]["workers"].get<int>();
        if (served != 1) continue;
        const long long paid = dumps[i]["served"]["workers_coins"].get<long long>() -
                               dumps[i - 1]["served"]["workers_coins"].get<long long>();
        const bool during = dumps[i - 1]["special"]["active"].get<bool>() &&
                            dumps[i]["special"]["active"].get<bool>();
        const bool after = !dumps[i - 1]["special"]["active"].get<bool>() && i > granted;
        if (during) {
            EXPECT_EQ(paid, 20) << "at " << dumps[i]["time"];
            ++doubled;
        } else if (after) {
            EXPECT_EQ(paid, 10) << "at " << dumps[i]["time"];
            ++plain;
        }
    }
    EXPECT_GE(doubled, 2);
    EXPECT_GE(plain, 1);
}

}  // namespace
