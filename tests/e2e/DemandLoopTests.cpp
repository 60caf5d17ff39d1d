// A level built to provoke the leave-and-work-again loop: its one machine's room has nothing
// to ask for, so every customer leaves unpaid, and the way from the machine to the exit runs
// through the machine's own zone. A leaving customer never starts work again: it walks out
// and is destroyed at the exit, and the customer count stays bounded over ten minutes.

#include "GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace {

const std::string kScene = std::string(IDLE_E2E_DATA_DIR) + "/UnpaidLoopScene.json";
constexpr float kExitX = -16.f, kExitZ = -8.f;  // the level's customer exit

TEST(DemandLoopE2E, ACustomerWhoLeavesUnpaidIsDestroyedAtTheExitAndTheCountStaysBounded) {
    E2E::TempDir data;
    const std::string log = (data.path() / "game.log").string();
    std::string script = "{\"advance\": 0.3}\n{\"state\": \"game\"}\n";
    script += E2E::AdvanceAndDump(160, "0.25");  // the first 40 s closely
    script += E2E::AdvanceAndDump(56, "10");     // then to ten minutes
    auto r = E2E::RunGame({"--headless", "--data-dir", data.str(), "--scene", kScene, "--seed", "7",
                           "--log", log, "--script", "-"},
                          script);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto dumps = E2E::JsonLines(r.out);
    ASSERT_EQ(dumps.size(), 216u);
    EXPECT_GE(dumps.back()["time"].get<double>(), 600.0);

    // The first customer sent to the machine, followed to its end.
    std::string first;
    bool leftMachine = false;
    nlohmann::json lastSeen;
    double goneAt = -1;
    for (const auto& d : dumps) {
        bool alive = false;
        for (const auto& c : d["customers"]) {
            if (first.empty() && c["machine"] == "Bench") first = c["id"];
            if (c["id"] != first) continue;
            alive = true;
            lastSeen = c;
            if (c["leaving"] == true) leftMachine = true;
            if (leftMachine) {
                EXPECT_EQ(c["leaving"], true) << "a leaving customer works again at " << d["time"];
            }
        }
        if (!first.empty() && !alive) {
            goneAt = d["time"];
            break;
        }
    }
    ASSERT_FALSE(first.empty()) << "no customer reached the machine";
    EXPECT_TRUE(leftMachine);
    ASSERT_GT(goneAt, 0) << "the first customer is still there: " << lastSeen.dump();
    EXPECT_LT(goneAt, 40.0);
    const auto& p = lastSeen["position"];
    EXPECT_LT(std::hypot(p[0].get<float>() - kExitX, p[2].get<float>() - kExitZ), 7.f)
        << "destroyed at the exit, not elsewhere: " << lastSeen.dump();

    // The line holds 10, one customer works the machine, a few walk out.
    std::size_t most = 0;
    for (const auto& d : dumps)
        most = std::max(most, d["customers"].size());
    EXPECT_LE(most, 14u);
    // Each customer leaves unpaid once: one warning per use of the machine.
    const std::string text = E2E::ReadAll(log);
    const int unpaid = E2E::CountLines(text,
                                       "WARNING AICustomer: nothing to request in the room of "
                                       "machine Bench, the customer leaves unpaid");
    const int worked = E2E::CountLines(text, "INFO WORKING ON MACHINE : Bench");
    EXPECT_GT(unpaid, 20);
    EXPECT_LE(worked, unpaid + 1) << "a customer took the machine twice";
}

}  // namespace
