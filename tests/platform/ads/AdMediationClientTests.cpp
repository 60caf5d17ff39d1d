/*
 * Runs an ad client through loading, showing, closing and SDK start on a simulated clock, so
 * seconds of latency pass without real waiting. Each test sets the simulation knobs, builds a
 * client, makes requests and advances time. The fixture turns the client's signals into a list of
 * short strings, so one comparison checks what was delivered, how often and in what order.
 */
#include "Platform/AdMediationClient.h"

#include "Engine/MainThread.h"
#include "Engine/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;
using Strings = std::vector<std::string>;

namespace {

class AdMediationClientTest : public ::testing::Test {
protected:
    // The clock and the dispatcher are shared by the whole process, so work queued by an earlier
    // test must be gone before a client schedules its own.
    AdMediationClientTest() {
        Engine::Time::Reset();
        Engine::MainThread::Clear();
    }
    ~AdMediationClientTest() override { Engine::MainThread::Clear(); }
    // The clock moves before the drain, so work falling due in a frame runs in that frame. Adding
    // up 0.05 is inexact and may give one frame too many, so checks must stay clear of a deadline:
    // 0.4 s against a 0.5 s latency still holds at 0.45.
    void Advance(double seconds) {
        // In frames, as the game drains.
        for (double t = 0; t < seconds; t += 0.05) {
            Engine::Time::State().realTime += 0.05;
            Engine::MainThread::Drain();
        }
    }
    void Record(AdMediationClient& c) {
        connections += c.OnInterstitialLoaded.Connect(
            [this](const std::string&) { events.push_back("loaded"); });
        connections += c.OnInterstitialLoadFailed.Connect([this](const std::string&, int code) {
            events.push_back("failed " + std::to_string(code));
        });
        connections += c.OnInterstitialDisplayFailed.Connect([this](const std::string&, int code) {
            events.push_back("display failed " + std::to_string(code));
        });
        connections += c.OnInterstitialDisplayed.Connect(
            [this](const std::string&) { events.push_back("displayed"); });
        connections += c.OnInterstitialHidden.Connect(
            [this](const std::string&) { events.push_back("hidden"); });
        connections += c.OnRewardedReceivedReward.Connect(
            [this](const std::string&, const std::string& label, int n) {
                events.push_back("reward " + label + " " + std::to_string(n));
            });
        connections += c.OnRewardedHidden.Connect(
            [this](const std::string&) { events.push_back("rewarded hidden"); });
    }
    Strings events;
    Engine::Connections connections;  // the test's listeners
};

TEST_F(AdMediationClientTest, LoadsTakeTheirLatencyAndFailWithTheNetworksCodes) {
    AdMediationSimulation sim;
    sim.loadLatency = 0.5;
    sim.fillRate = 0.0;
    AdMediationClient client(sim);
    Record(client);
    client.LoadInterstitial("unit");
    client.LoadInterstitial("unit");  // already loading: one load
    Advance(0.4);
    EXPECT_TRUE(events.empty());
    Advance(0.2);
    EXPECT_EQ(events, (Strings{"failed 204"}));
    client.simulation().offline = true;
    // The fill rate is still zero, so the different code shows that being offline is decided
    // first.
    client.LoadInterstitial("unit");
    Advance(0.6);
    EXPECT_EQ(events.back(), "failed -1000");
    client.ShowInterstitial("unit");
    Advance(0.1);
    EXPECT_EQ(events.back(), "display failed -24") << "nothing is ready";
    EXPECT_EQ(client.LoadsRequested(), 2);
}

TEST_F(AdMediationClientTest, AShownAdLastsItsLengthThenClosesItselfWhenAutoClosing) {
    AdMediationSimulation sim;
    sim.loadLatency = 0.0;
    sim.adSeconds = 2.0;
    AdMediationClient client(sim);
    Record(client);
    client.LoadInterstitial("unit");
    Advance(0.1);
    ASSERT_TRUE(client.IsInterstitialReady("unit"));
    client.ShowInterstitial("unit");
    // Checked before another frame runs: the show call itself takes the ad, not the later display.
    EXPECT_FALSE(client.IsInterstitialReady("unit")) << "a shown ad is used up";
    Advance(0.1);
    EXPECT_EQ(client.CurrentAd().kind, AdMediationClient::FullscreenKind::Interstitial);
    // 0.1 s into a 2 s ad leaves about 1.9; the tolerance covers one 0.05 s frame and some
    // rounding.
    EXPECT_NEAR(client.CurrentAd().secondsLeft, 1.9, 0.06);
    client.ShowInterstitial("unit");
    Advance(0.1);
    EXPECT_EQ(events.back(), "display failed -23") << "one full-screen ad at a time";
    Advance(2.0);
    EXPECT_EQ(events, (Strings{"loaded", "displayed", "display failed -23", "hidden"}));
    EXPECT_EQ(client.CurrentAd().kind, AdMediationClient::FullscreenKind::None);
}

TEST_F(AdMediationClientTest, InTheWindowTheCloseControlWorksOnlyOnceTheAdIsOver) {
    AdMediationSimulation sim;
    sim.loadLatency = 0.0;
    sim.adSeconds = 1.0;
    sim.autoClose = false;
    AdMediationClient client(sim);
    Record(client);
    client.LoadRewardedAd("unit");
    Advance(0.1);
    client.ShowRewardedAd("unit");
    Advance(0.5);
    // Half a second into a one-second ad the request is dropped, not remembered: the ad is still
    // up five seconds after its end.
    client.CloseAd();
    EXPECT_EQ(client.CurrentAd().kind, AdMediationClient::FullscreenKind::Rewarded);
    EXPECT_FALSE(client.CurrentAd().canClose);
    Advance(0.6);
    EXPECT_TRUE(client.CurrentAd().canClose);
    EXPECT_TRUE(client.CurrentAd().rewardGranted);
    // The reward comes when the ad's time runs out, before it is closed. The label is itself
    // "reward", the amount 1.
    EXPECT_EQ(events, (Strings{"reward reward 1"}));
    Advance(5.0);
    EXPECT_EQ(client.CurrentAd().kind, AdMediationClient::FullscreenKind::Rewarded) << "waits";
    client.CloseAd();
    // The test runs no frame in between, so the hidden signal is sent from within CloseAd.
    EXPECT_EQ(events.back(), "rewarded hidden");
}

TEST_F(AdMediationClientTest, TheSdkStartsAfterItsLatencyOrNever) {
    AdMediationSimulation sim;
    sim.initLatency = 1.0;
    AdMediationClient client(sim);
    int started = 0;
    connections += client.OnSdkInitialized.Connect([&] { ++started; });
    client.InitializeSdk();
    client.InitializeSdk();
    Advance(0.9);
    EXPECT_EQ(started, 0);
    Advance(0.2);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(client.IsInitialized());

    sim.neverInitializes = true;
    AdMediationClient silent(sim);
    connections += silent.OnSdkInitialized.Connect([&] { ++started; });
    silent.InitializeSdk();
    Advance(100);
    // Both clients add to the same counter, so one means the silent client stayed quiet and the
    // first did not signal again.
    EXPECT_EQ(started, 1);
}

}  // namespace
