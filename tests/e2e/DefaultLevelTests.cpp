// The shipped level as a player meets it: customers come, queue and go to the start machine.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <string>

using E2E::RunGame;
using E2E::TempDir;

namespace {

TEST(DefaultLevelE2E, CustomersComeToTheStartMachineAndAskForItsResource) {
    TempDir data;
    // The script comes through standard input: half a second before the game state is entered,
    // then 20 seconds for customers to arrive and walk, then one dump. The fixed seed keeps the
    // run repeatable.
    auto r = RunGame({"--headless", "--data-dir", data.str(), "--seed", "3", "--script", "-"},
                     "{\"advance\": 0.5}\n{\"state\": \"game\"}\n{\"advance\": 20}\n"
                     "{\"dump\": \"-\"}\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("has no waiting line"), std::string::npos) << r.err;
    const auto dump = E2E::LastJsonLine(r.out);
    ASSERT_TRUE(dump.is_object()) << r.out;
    ASSERT_GE(dump["customers"].size(), 2u) << "customers arrive and queue";
    bool onMachine = false;
    // Both fields must be strings on the same customer; one with a machine but no request yet does
    // not count.
    for (const auto& c : dump["customers"])
        onMachine |= c["machine"].is_string() && c["request"].is_string();
    EXPECT_TRUE(onMachine) << dump["customers"];
}

}  // namespace
