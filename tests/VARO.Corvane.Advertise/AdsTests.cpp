// The ads facade over a scripted engine, and the MAX engine over the mediation stand-in.

#include "Corvane/Advertise/Ads.h"
#include "Corvane/Advertise/AppLovin/MAX/AppLovinMAXEngine.h"
#include "Corvane/Advertise/AppLovin/MAX/Internal/AppLovinMAXEngineExtensions.h"
#include "Engine/MainThread.h"
#include "Engine/Time.h"
#include "Platform/AdMediationClient.h"

#include <gtest/gtest.h>

using namespace Corvane::Advertise;
using AppLovin::MAX::AppLovinMAXEngine;
using Strings = std::vector<std::string>;

namespace {

// An engine that records what reaches it and starts when told.
class ScriptedEngine : public IAdEngine {
public:
    // Keeps the callback instead of running it, so a test chooses when the start is answered and
    // with what result. Consent and options are ignored.
    void StartEngine(Consent, const AdOptions&, std::function<void(bool)> done) override {
        start = std::move(done);
    }
    bool IsEngineAvailable(PlacementType type) const override {
        // Only banners can be made unavailable; the other placement types are available from the
        // beginning.
        return type != PlacementType::Banner || bannerAvailable;
    }
    AdEvents& Events() override { return events; }
    void RequestBanner(const std::string& id, const PlacementSize&, const PlacementPosition&,
                       const Keywords*) override {
        calls.push_back("banner " + id);
    }
    void ToggleBanner(const std::string& id, bool) override { calls.push_back("toggle " + id); }
    void ClearBanner(const std::string& id) override { calls.push_back("clear " + id); }
    void RequestInterstitial(const std::string& id, bool, const Keywords*) override {
        calls.push_back("interstitial " + id);
    }
    // Ready without any load, so a false answer seen through Ads must come from its own gate and
    // not from the engine.
    bool IsInterstitialReady(const std::string&) const override { return true; }
    void ShowInterstitial(const std::string& id) override { calls.push_back("show " + id); }
    void RequestRewardedAd(const std::string& id, bool, const Keywords*) override {
        calls.push_back("rewarded " + id);
    }
    bool IsRewardedAdReady(const std::string&) const override { return true; }
    void ShowRewardedAd(const std::string& id) override { calls.push_back("show rewarded " + id); }

    // Empty until StartEngine has run; calling it earlier would throw std::bad_function_call.
    std::function<void(bool)> start;
    bool bannerAvailable = true;
    // The requests that got through, in order, as a word and the placement id, for example "show
    // rewarded r".
    Strings calls;
    AdEvents events;
};

// Ads, the clock, the main-thread queue and the current client are shared by the whole process, so
// the fixture puts them back before each test and clears what it can after it. Otherwise one
// test's engine or queued work could reach the next.
class AdsTest : public ::testing::Test {
protected:
    AdsTest() {
        Ads::Instance().Reset();
        Engine::Time::Reset();
        Engine::MainThread::Clear();
        Platform::AdMediationClient::SetCurrent(&client);
    }
    ~AdsTest() override {
        Ads::Instance().Reset();
        Engine::MainThread::Clear();
        // The client is a member of this fixture and is about to be destroyed, so the global
        // pointer to it is taken back first.
        Platform::AdMediationClient::SetCurrent(nullptr);
    }
    void Advance(double seconds) {
        // Time moves in steps of 0.05 with a drain after each, so work queued by one step runs
        // before the clock goes on. A part step counts as a whole one: 0.1 takes two steps, 0.12
        // takes three.
        for (double t = 0; t < seconds; t += 0.05) {
            Engine::Time::State().realTime += 0.05;
            Engine::MainThread::Drain();
        }
    }
    Platform::AdMediationClient client{[] {
        Platform::AdMediationSimulation sim;
        // These short times set the waits in the tests: Advance(0.2) covers one load, and
        // Advance(1.5) covers a full ad and the load after it, 1.0 + 0.1 seconds.
        sim.loadLatency = 0.1;
        sim.adSeconds = 1.0;
        return sim;
    }()};
    Engine::Connections connections;  // the test's listeners
};

TEST_F(AdsTest, TheGateHoldsRequestsUntilTheEngineIsReadyAndAvailable) {
    auto engine = std::make_shared<ScriptedEngine>();
    engine->bannerAvailable = false;
    Ads& ads = Ads::Instance();
    // A request before Initialize must be harmless and must not be kept for later; the final list
    // of calls shows that it was dropped.
    ads.ShowRewardedAd("r");
    EXPECT_FALSE(ads.IsRewardedAdReady("r")) << "no engine yet";
    ads.Initialize(engine, Consent::Unknown, {}, nullptr);
    ads.ShowRewardedAd("r");
    EXPECT_TRUE(engine->calls.empty()) << "started, not ready";
    // A failed start leaves the gate closed, although the engine itself would answer that the
    // interstitial is ready.
    engine->start(false);
    EXPECT_FALSE(ads.IsInterstitialReady("i"));
    // The same callback is used again, now with success, and this opens the gate.
    engine->start(true);
    ads.RequestBanner("b", PlacementSize::Banner, PlacementPosition::Bottom, nullptr);
    ads.RequestInterstitial("i", false, nullptr);
    ads.ShowRewardedAd("r");
    // Three requests were made but two arrive: the banner is stopped because its type is
    // unavailable. The single "show rewarded r" proves that the two earlier ones were not queued.
    EXPECT_EQ(engine->calls, (Strings{"interstitial i", "show rewarded r"}));
    EXPECT_TRUE(ads.IsInterstitialReady("i"));
}

TEST_F(AdsTest, EngineEventsAreRelayedInTheSameCall) {
    auto engine = std::make_shared<ScriptedEngine>();
    Ads& ads = Ads::Instance();
    std::string error;
    double amount = 0;
    connections += ads.OnBannerAdFailedToLoad.Connect([&](const std::string& e) { error = e; });
    connections +=
        ads.OnRewardedAdUserRewarded.Connect([&](const Reward& r) { amount = r.Amount; });
    ads.Initialize(engine, Consent::Unknown, {}, nullptr);
    // The start callback has not been run, so the relay must be in place from Initialize on and
    // not from readiness. No Drain follows either: the listener has to run inside Raise.
    engine->events.OnBannerAdFailedToLoad.Raise("Error: 204");
    engine->events.OnRewardedAdUserRewarded.Raise(Reward(3, "coins"));
    EXPECT_EQ(error, "Error: 204");
    EXPECT_EQ(amount, 3);
}

// A second engine replaces the first: the first one's events are no longer relayed, and a
// reset leaves no relay on an engine that someone else still holds.
TEST_F(AdsTest, OnlyTheCurrentEnginesEventsAreRelayed) {
    auto first = std::make_shared<ScriptedEngine>();
    auto second = std::make_shared<ScriptedEngine>();
    Ads& ads = Ads::Instance();
    int loaded = 0;
    connections += ads.OnInterstitialAdLoaded.Connect([&] { ++loaded; });
    ads.Initialize(first, Consent::Unknown, {}, nullptr);
    ads.Initialize(second, Consent::Unknown, {}, nullptr);
    first->events.OnInterstitialAdLoaded.Raise();
    second->events.OnInterstitialAdLoaded.Raise();
    // Both engines raised the event, and only the second one's was counted.
    EXPECT_EQ(loaded, 1);
    // Zero listeners means the relay was removed from the old engine, not merely ignored when it
    // fires.
    EXPECT_EQ(first->events.OnInterstitialAdLoaded.ListenerCount(), 0);
    ads.Reset();
    // The test still holds the second engine, so its event object outlives the reset and can be
    // inspected.
    EXPECT_EQ(second->events.OnInterstitialAdLoaded.ListenerCount(), 0);
}

TEST(AppLovinMAXEngineExtensionsTest, BannerPositionsMapToTheServicesCodes) {
    using AppLovin::MAX::Internal::AppLovinMAXEngineExtensions;
    // Custom and a value outside the enum, here 42, fall back to 7, the code for Bottom.
    const std::pair<PositionType, int> cases[] = {
        {PositionType::Top, 1},
        {PositionType::Bottom, 7},
        {PositionType::TopLeft, 0},
        {PositionType::TopRight, 2},
        {PositionType::BottomLeft, 6},
        {PositionType::BottomRight, 8},
        {PositionType::Center, 3},
        {PositionType::Custom, 7},
        {static_cast<PositionType>(42), 7},
    };
    for (auto [type, code] : cases)
        EXPECT_EQ(AppLovinMAXEngineExtensions::GetBannerPosition(type), code);
}

TEST_F(AdsTest, TheMaxEngineStartsWithItsOptionsAndConsent) {
    auto engine = std::make_shared<AppLovinMAXEngine>(std::string(86, 'k'));
    EXPECT_TRUE(client.HasSdkKey()) << "the key goes to the service in the constructor";
    bool ready = false;
    AdOptions options{{AppLovinMAXEngine::OptionTestDeviceIDs, std::vector<std::string>{"A"}}};
    Ads::Instance().Initialize(engine, Consent::Disagree, options, [&](bool ok) { ready = ok; });
    // The start is not answered inside Initialize; it takes stepped time and a drained queue.
    EXPECT_FALSE(ready);
    Advance(0.1);
    EXPECT_TRUE(ready);
    EXPECT_EQ(client.TestDeviceCount(), 1u);
    EXPECT_FALSE(client.HasUserConsent());
    EXPECT_FALSE(client.Muted()) << "only the options given are applied";
    EXPECT_FALSE(client.AgeRestricted());
    // Consent can be changed after the start and reaches the client at once, with no new start and
    // no Advance.
    engine->RefreshConsent(Consent::Agree);
    EXPECT_TRUE(client.HasUserConsent());
}

TEST_F(AdsTest, TheMaxEngineLoadsOnceAutoCachesAndReportsCodes) {
    auto engine = std::make_shared<AppLovinMAXEngine>(std::string(86, 'k'));
    Ads& ads = Ads::Instance();
    Strings events;
    connections += ads.OnInterstitialAdLoaded.Connect([&] { events.push_back("loaded"); });
    connections += ads.OnInterstitialAdClosed.Connect([&] { events.push_back("closed"); });
    connections +=
        ads.OnRewardedAdFailedToShow.Connect([&](const std::string& e) { events.push_back(e); });
    connections += ads.OnInterstitialAdFailedToLoad.Connect(
        [&](const std::string& e) { events.push_back(e); });
    ads.Initialize(engine, Consent::Unknown, {}, nullptr);
    Advance(0.1);
    ads.RequestInterstitial("i", true, nullptr);
    Advance(0.2);
    // Remembered as a baseline, so the next check is about the difference and not about how many
    // loads came before.
    const int loads = client.LoadsRequested();
    ads.RequestInterstitial("i", false, nullptr);  // ready already: only the flag changes
    EXPECT_EQ(client.LoadsRequested(), loads);
    EXPECT_FALSE(engine->IsAutocached("i"));
    // Turns auto-caching back on before the show; the second "loaded" below depends on it.
    ads.RequestInterstitial("i", true, nullptr);
    ads.ShowInterstitial("i");
    // The ad takes 1.0 second and the following load 0.1, so both end within 1.5.
    Advance(1.5);
    // An auto-cached placement loads its next ad after the close.
    EXPECT_EQ(events, (Strings{"loaded", "closed", "loaded"}));

    // Changed on the running client: the rewarded ad still loads, and only its display fails.
    client.simulation().displayFails = true;
    ads.RequestRewardedAd("r", false, nullptr);
    Advance(0.2);
    ads.ShowRewardedAd("r");
    Advance(0.1);
    EXPECT_EQ(events.back(), "Error: -4205");
    const std::size_t before = events.size();
    // This placement still holds the ad cached after the close above, so the call really reaches
    // the display step.
    ads.ShowInterstitial("i");  // a failed interstitial display is swallowed
    Advance(0.1);
    EXPECT_EQ(events.size(), before);
    client.simulation().offline = true;
    client.simulation().displayFails = false;
    // Lets anything still running come to an end before the offline request.
    Advance(1.5);
    ads.RequestInterstitial("i", false, nullptr);
    Advance(0.2);
    // Only the last event is compared, so failures reported during the wait do not matter.
    EXPECT_EQ(events.back(), "Error: -1000");
}

}  // namespace
