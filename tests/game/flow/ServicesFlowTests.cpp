// The game's side of the outside services: the remote configuration's fetch and time-out, the
// advertising policy, the analytics boot step and the game manager's tracking and review rule.
// Real time is the engine clock, advanced frame by frame (a fake clock: no test waits).

#include "Corvane/Advertise/Ads.h"
#include "Engine/Component.h"
#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Prefs.h"
#include "Engine/PrefsStore.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/Core/StateManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "flow/AdManager.h"
#include "flow/ConstantKeys.h"
#include "flow/GameManager.h"
#include "flow/IGameViews.h"
#include "flow/InitAds.h"
#include "flow/InitAnalytics.h"
#include "flow/RemoteConfigDefaults.h"
#include "flow/RemoteConfigManager.h"

#include "FreshServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

using namespace Engine;
using Strings = std::vector<std::string>;

namespace {

// Records the views the flow opens; "rain" can be made active.
class RecordingViews : public Component, public IGameViews {
public:
    // View and parameters are joined into one string, so a single comparison checks both: opening
    // "rating" with no parameters is kept as "rating()".
    void OpenViewAdditive(const std::string& viewId, const std::string& parameters) override {
        opened.push_back(viewId + "(" + parameters + ")");
    }
    bool IsViewActive(const std::string& viewId) const override { return active.count(viewId) > 0; }
    // std::to_string writes six decimals, so a fade to 0 over 0.1 s is kept as "game 0.000000
    // 0.100000".
    void FadeView(const std::string& viewId, float alpha, float seconds) override {
        fades.push_back(viewId + " " + std::to_string(alpha) + " " + std::to_string(seconds));
    }
    // The brackets show that a text went through localization: a raw key passed on by mistake
    // would appear without them.
    std::string Localize(const std::string& key) const override { return "[" + key + "]"; }

    Strings opened;
    Strings fades;
    std::set<std::string> active;
};

class ServicesFlowTest : public ::testing::Test {
protected:
    // The members, store and scene included, are already built when this body runs, so the global
    // pointers can be set to them. The clock starts again from zero because several tests compare
    // absolute times, such as 20 s or 100 s.
    ServicesFlowTest() {
        Time::Reset();
        Resources::SetAssetsRoot(IDLE_ASSETS_DIR);
        Prefs::SetCurrent(store.get());
        Scene::SetCurrent(&scene);
    }
    ~ServicesFlowTest() override {
        Prefs::SetCurrent(nullptr);
        // remove_all accepts a directory that does not exist, as after the tests that publish
        // nothing.
        std::filesystem::remove_all(dir);
    }

    template <class T>
    T* Add(const char* name) {
        return scene.CreateGameObject(name)->template AddComponent<T>();
    }
    // Creates the components without playing a frame. Tests rely on that gap to change a field,
    // such as showDebugger, before Boot() sets things going.
    void Managers() {
        Add<Varo::Core::SaveManager>("SaveManager");
        Add<Varo::Core::StateManager>("StateManager");
        Add<Varo::Inventory::InventoryManager>("InventoryManager");
        game = Add<GameManager>("GameManager");
        remote = Add<RemoteConfigManager>("RemoteConfigManager");
        ads = Add<AdManager>("AdManager");
        views = Add<RecordingViews>("Views");
    }
    // Frames of 1/60 s until `done` or `seconds` of real time have passed.
    template <class F>
    void PlayUntil(F done, double seconds) {
        // The limit is measured in real time, which keeps running while an ad holds the time scale
        // at 0. The condition is tested before the first frame, so one that already holds, or a
        // limit of zero or less, plays nothing.
        const double end = Time::realtimeSinceStartup() + seconds;
        while (!done() && Time::realtimeSinceStartup() < end)
            scene.Frame(1.f / 60);
    }
    void Play(double seconds) {
        PlayUntil([] { return false; }, seconds);
    }
    std::string State() const {
        auto* states = Varo::Core::StateManager::Instance();
        return states ? states->CurrentState() : "";
    }
    // The 30 s allowance covers the longest waits tested here, the 20 s fetch time-out and the 10
    // s give-ups. A failed ASSERT leaves this helper but not the calling test, which then runs on
    // without the menu.
    void Boot() {
        PlayUntil([this] { return State() == "menu"; }, 30.0);
        ASSERT_EQ(State(), "menu");
    }
    std::string Publish(const std::string& json) {
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. Call this before Boot(), during which the fetch reads it.
        std::ofstream(dir / "remote_config.json") << json;
        return (dir / "remote_config.json").string();
    }

    // Named after the running test, so two tests do not share a directory. It is declared before
    // the services because their initializer uses it, and members are built in declaration order.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("services_flow_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    FreshServices services{dir / "remote_config.json"};
    std::unique_ptr<PrefsStore> store = PrefsStore::OpenInMemory();
    ScopedLogCapture log;
    Scene scene;
    GameManager* game = nullptr;
    RemoteConfigManager* remote = nullptr;
    AdManager* ads = nullptr;
    RecordingViews* views = nullptr;
    // Declared last and so destroyed first, before the components and services whose events the
    // listeners are connected to.
    Engine::Connections connections;  // the test's listeners
};

// ---------------------------------------------------------------------------------------------
// Remote configuration

TEST_F(ServicesFlowTest, PublishedValuesReplaceTheDefaultsAfterTheFetch) {
    Publish(R"({"review_min_tiles": 8, "unused": "x"})");
    Managers();
    Boot();
    EXPECT_TRUE(remote->IsFetchedFromRemote());
    EXPECT_EQ(remote->GetIntValue(ConstantKeys::RC_ReviewMinTiles), 8);
    // A key the service does not publish reads as its in-app default.
    EXPECT_FLOAT_EQ(remote->GetFloatValue(ConstantKeys::RC_AdCapping), 240.f);
    EXPECT_EQ(remote->GetStringValue(ConstantKeys::RC_AdCapping), "240");
    EXPECT_FALSE(log->Contains("Firebase fetch timeout"));
}

TEST_F(ServicesFlowTest, PublishedIntegersBeyondTheRangeReadAsTheNearest32BitValue) {
    // The first number is 2^64 - 1, too large even for a signed 64-bit integer, so a plain
    // narrowing would not give the largest int. The same limits hold for a floating-point number
    // and for digits in text; text without a number gives 0.
    Publish(R"({"review_min_tiles": 18446744073709551615, "low": -1e30,
                "text": "99999999999999999999", "word": "many"})");
    Managers();
    Boot();
    ASSERT_TRUE(remote->IsFetchedFromRemote());
    EXPECT_EQ(remote->GetIntValue(ConstantKeys::RC_ReviewMinTiles),
              std::numeric_limits<int>::max());
    EXPECT_EQ(remote->GetIntValue("low"), std::numeric_limits<int>::min());
    EXPECT_EQ(remote->GetIntValue("text"), std::numeric_limits<int>::max());
    EXPECT_EQ(remote->GetIntValue("word"), 0);
}

TEST_F(ServicesFlowTest, AFetchThatNeverAnswersTimesOutAfterTwentySecondsOfRealTime) {
    // The fake service is told before the boot, since the fetch begins during the first frames.
    services.remoteConfig.simulation().fetch = "never";
    Managers();
    double readyAt = -1;
    connections +=
        remote->OnRemoteConfigReady.Connect([&] { readyAt = Time::realtimeSinceStartup(); });
    Boot();
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Firebase fetch timeout"));
    // The 0.1 s tolerance is six frames of 1/60 s, room for the start of the fetch.
    EXPECT_NEAR(readyAt, 20.0, 0.1) << "the fetch starts a few frames into the boot";
    EXPECT_FLOAT_EQ(remote->GetFloatValue(ConstantKeys::RC_AdCapping), 240.f);
    EXPECT_FALSE(remote->IsFetchedFromRemote());
}

TEST_F(ServicesFlowTest, FetchFailuresEndTheWaitAtOnceWithTheirMessages) {
    struct Case {
        const char* fetch;
        const char* task;
        Strings messages;
    } cases[] = {
        {"failure", "completed", {"Fetch failed for unknown reason"}},
        {"throttled", "faulted", {"Fetch encountered an error.", "Fetch throttled until "}},
        {"pending", "canceled", {"Fetch canceled."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fetch);
        // Each round starts with fresh services, an empty log and a manager of its own, so a
        // message or signal from the round before cannot satisfy this one.
        FreshServices::Reset();
        log->Clear();
        services.remoteConfig.simulation().fetch = c.fetch;
        services.remoteConfig.simulation().task = c.task;
        auto* manager = scene.CreateGameObject("Remote")->AddComponent<RemoteConfigManager>();
        manager->SetDefaultValue(RemoteConfigDefaults::Table());
        int ready = 0;
        const Engine::Connection readyListener =
            manager->OnRemoteConfigReady.Connect([&] { ++ready; });
        // Started by hand, with the defaults put in just before, because this test skips the boot
        // that would do both.
        manager->Init();
        Play(0.1);
        EXPECT_EQ(ready, 1);
        for (const std::string& m : c.messages) {
            // Messages are matched by their beginning: rfind(m, 0) can match at position 0 alone.
            // That lets "Fetch throttled until " match whatever time follows it.
            bool found = false;
            for (const LogLine& line : log->Lines())
                found |= line.message.rfind(m, 0) == 0;
            EXPECT_TRUE(found) << m;
        }
        EXPECT_FALSE(log->Contains("Firebase fetch timeout"));
        EXPECT_EQ(manager->GetIntValue(ConstantKeys::RC_ReviewMinTiles), 5);
        // Goes past the 20 s time-out, so a timer still armed after the failed fetch would raise
        // the signal a second time.
        Play(21.0);
        EXPECT_EQ(ready, 1) << "the time-out does not raise it again";
        // Removes the manager, so the next round does not run beside it.
        scene.DestroyImmediate(&manager->gameObject());
    }
}

TEST_F(ServicesFlowTest, UnavailableDependenciesAreReportedAndTheDefaultsStay) {
    // The published 8 is there to be fetched, so reading 5 afterwards shows that the file was not
    // used.
    services.firebase.simulation().dependencies = Platform::DependencyStatus::UnavailableMissing;
    Publish(R"({"review_min_tiles": 8})");
    Managers();
    Boot();
    EXPECT_TRUE(log->Contains(LogLevel::Error,
                              "Could not resolve all Firebase dependencies: UnavailableMissing"));
    EXPECT_EQ(remote->GetIntValue(ConstantKeys::RC_ReviewMinTiles), 5);
}

TEST_F(ServicesFlowTest, AMalformedPublishedFileIsAFailedFetch) {
    Publish("{ not json");
    Managers();
    Boot();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Fetch failed for unknown reason"));
    // Two lines are expected: the general failure above, and one that names the file and says what
    // is wrong with it. The second is searched for as a part, since other text may stand before
    // it.
    bool reason = false;
    for (const LogLine& line : log->Lines())
        reason |= line.message.find("remote_config.json: /: not valid JSON") != std::string::npos;
    EXPECT_TRUE(reason);
    EXPECT_EQ(remote->GetIntValue(ConstantKeys::RC_ReviewMinTiles), 5);
}

// ---------------------------------------------------------------------------------------------
// Boot give-ups

TEST_F(ServicesFlowTest, AdsThatNeverStartAreGivenUpAfterTenSeconds) {
    services.ads.simulation().neverInitializes = true;
    Managers();
    Boot();
    EXPECT_TRUE(log->Contains(LogLevel::Warning,
                              "InitAds: the ad mediation service (AppLovin MAX) did not report its "
                              "start within 10 s; going on without ads"));
    // The menu cannot come before the 10 s have passed, and the rest of the boot has to fit in the
    // half second after.
    EXPECT_GT(Time::realtimeSinceStartup(), 10.0);
    EXPECT_LT(Time::realtimeSinceStartup(), 10.5);
    EXPECT_FALSE(ads->IsRewardedReady()) << "the facade stays closed";
}

TEST_F(ServicesFlowTest, AnAnalyticsEngineThatNeverReportsIsGivenUpAfterTenSeconds) {
    services.facebook.simulation().init = "never";
    Managers();
    Boot();
    EXPECT_TRUE(log->Contains(LogLevel::Warning,
                              "InitAnalytics: no start report from facebook_analytics within 10 s; "
                              "going on without it"));
}

TEST_F(ServicesFlowTest, InitAnalyticsCompletesOnTheThirdReportOnly) {
    // The step runs alone, without the managers or a scene frame, so the reports can be let
    // through by hand.
    InitAnalytics step;
    int completions = 0;
    connections += step.OnOperationComplete.Connect([&] { ++completions; });
    step.Execute();
    EXPECT_EQ(step.Count(), 1) << "GameAnalytics starts at once";
    EXPECT_EQ(completions, 0);
    // The two reports still due are waiting in the main thread's queue; draining it delivers both
    // and takes the count from 1 to 3.
    MainThread::Drain();
    EXPECT_EQ(step.Count(), 3);
    EXPECT_EQ(step.Goal(), 3);
    EXPECT_EQ(completions, 1);
    // Moves the clock past the 10 s limit without playing frames, so a give-up still waiting would
    // be due in the next drain.
    Time::State().realTime = 20.0;
    MainThread::Drain();  // the give-up finds the step done
    EXPECT_EQ(completions, 1);
}

// ---------------------------------------------------------------------------------------------
// Advertising policy

TEST_F(ServicesFlowTest, AnInterstitialClosedAtHundredSecondsBlocksTheNextUntilAfter340) {
    Managers();
    Boot();
    EXPECT_TRUE(ads->IsCapingValid()) << "the first interstitial is never held back";
    Play(1.0);  // the first ads load
    ASSERT_TRUE(ads->IsInterstitialReady());
    // The length of the boot does not matter here: this plays whatever is left up to 95 s on the
    // clock, and nothing if that has passed. With the 5 s ad the close lands near 100 s.
    PlayUntil([] { return false; }, 95.0 - Time::realtimeSinceStartup());
    ads->ShowInterstitial();
    // Waits for the pause first. The scale is still 1 until the ad opens, so the later wait for a
    // scale of 1 would otherwise end at once.
    PlayUntil([] { return Time::timeScale() == 0.f; }, 1.0);
    EXPECT_EQ(Time::timeScale(), 0.f) << "the game pauses while the ad shows";
    // The ad lasts 5 s of real time: it closes at about 100 s.
    PlayUntil([] { return Time::timeScale() == 1.f; }, 10.0);
    const double closedAt = Time::realtimeSinceStartup();
    // The 0.02 s tolerance is just over one frame of 1/60 s.
    EXPECT_NEAR(ads->LastCapingTime(), closedAt, 0.02);
    EXPECT_NEAR(closedAt, 100.0, 0.2);

    // Just before and at the end of the period: still blocked; just after: open.
    Time::State().realTime = ads->LastCapingTime() + 239.9;
    EXPECT_FALSE(ads->IsCapingValid());
    // Exactly 240 s is still too early, so the elapsed time has to be greater than the period and
    // not merely reach it.
    Time::State().realTime = ads->LastCapingTime() + 240.0;
    EXPECT_FALSE(ads->IsCapingValid());
    Time::State().realTime = ads->LastCapingTime() + 240.01;
    EXPECT_TRUE(ads->IsCapingValid());
}

TEST_F(ServicesFlowTest, ShowInterstitialWithinTheCappingDoesNothing) {
    Managers();
    Boot();
    Play(1.0);
    ads->ShowInterstitial();
    // Both conditions are needed: the scale is 1 before the ad opens as well as after it closes,
    // and the 8 s mark separates the two.
    PlayUntil([] { return Time::timeScale() == 1.f && Time::realtimeSinceStartup() > 8; }, 10.0);
    // Counted once the first ad has closed, so a request made on closing is not blamed on the
    // blocked call.
    const int loads = services.ads.LoadsRequested();
    ads->ShowInterstitial();
    Play(0.1);
    EXPECT_EQ(services.ads.CurrentAd().kind, Platform::AdMediationClient::FullscreenKind::None);
    EXPECT_EQ(services.ads.LoadsRequested(), loads);
}

TEST_F(ServicesFlowTest, RewardedAdGrantsItsRewardRestartsCappingAndPausesTheGame) {
    Managers();
    Boot();
    Play(1.0);
    int rewards = 0;
    connections += ads->OnRewardReceived.Connect([&] { ++rewards; });
    ASSERT_TRUE(ads->IsRewardedReady());
    ads->ShowRewarded();
    // Three frames, enough for the ad to open and pause the game.
    Play(0.05);
    EXPECT_EQ(Time::timeScale(), 0.f);
    PlayUntil([&] { return rewards > 0; }, 10.0);
    EXPECT_EQ(rewards, 1);
    // The pause is checked a few frames after the reward, since the reward and the closing need
    // not come in the same frame.
    Play(0.05);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(ads->IsCapingValid()) << "a rewarded ad restarts the interstitial capping";
    EXPECT_TRUE(views->opened.empty());
}

TEST_F(ServicesFlowTest, NoRewardedAdReadyShowsTheMessageAndAsksForOne) {
    // With a fill rate of 0 the fake service answers each load with no ad, which gives the 204
    // errors expected below.
    services.ads.simulation().fillRate = 0.0;
    Managers();
    Boot();
    Play(1.0);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Failed loading rewarded : Error: 204"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Failed loading banner : Error: 204"));
    // Taken just before the press, so the difference is the single load that the press asks for.
    const int loads = services.ads.LoadsRequested();
    ads->ShowRewarded();
    EXPECT_EQ(views->opened, (Strings{"message([popup.msg.advertising.error])"}));
    EXPECT_EQ(services.ads.LoadsRequested(), loads + 1);
}

TEST_F(ServicesFlowTest, ARewardedAdThatFailsToShowResumesTheGame) {
    services.ads.simulation().displayFails = true;
    Managers();
    Boot();
    Play(1.0);
    // The game is paused by hand first. With the scale already at 1, the check below would pass
    // even if the failure resumed nothing.
    Time::SetTimeScale(0.f);
    ads->ShowRewarded();
    Play(0.05);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Failed loading rewarded : Error: -4205"));
}

// Each rewarded-ad request is answered only to the control that asked for it: a "+ TIME" press
// whose ad gave no reward must not collect a later welcome-back double, nor the reverse. Each
// round: the first asker's request ends without a reward, then a second asker's ad rewards.
TEST_F(ServicesFlowTest, ARewardedAdRewardsOnlyTheRequestThatShowedIt) {
    Managers();
    Boot();
    Play(1.0);
    auto& simulation = services.ads.simulation();
    // Three ways for a request to end without its reward: the ad cannot be displayed, none is
    // loaded, or the asker withdraws while its ad is up.
    enum class First { FailsToShow, NoneReady, AskerGoesAway };
    for (const First first : {First::FailsToShow, First::NoneReady, First::AskerGoesAway}) {
        SCOPED_TRACE(static_cast<int>(first));
        ASSERT_TRUE(ads->IsRewardedReady());
        // Stays set until the second half of the round, so the first request fails at display.
        if (first == First::FailsToShow) simulation.displayFails = true;
        if (first == First::NoneReady) {
            // Stops the refill before the ready ad is spent. This ad is shown without a callback,
            // and the 8 s let it end and its reload come back empty.
            simulation.fillRate = 0.0;
            ads->ShowRewarded();  // uses up the ready ad; the reload finds none
            Play(8.0);
            ASSERT_FALSE(ads->IsRewardedReady());
        }
        int firstRewards = 0, secondRewards = 0;
        const AdManager::RewardTicket ticket = ads->ShowRewarded([&] { ++firstRewards; });
        // Withdraws the callback, not the ad: the ad may play on to its end, but its reward must
        // no longer reach the first asker.
        if (first == First::AskerGoesAway) ads->CancelRewarded(ticket);
        Play(8.0);
        // A ticket of 0 means that no request is waiting. One left over here would be open to the
        // reward of the next ad.
        EXPECT_EQ(ads->PendingRewardTicket(), 0u);
        EXPECT_EQ(firstRewards, 0);

        // Puts the service back in order for the second asker. The load is asked for explicitly
        // because after an empty reload there may be no ad waiting.
        simulation.displayFails = false;
        simulation.fillRate = 1.0;
        ads->LoadFirstAds();
        Play(2.0);
        ASSERT_TRUE(ads->IsRewardedReady());
        const AdManager::RewardTicket other = ads->ShowRewarded([&] { ++secondRewards; });
        EXPECT_NE(other, 0u);
        // Tickets must differ between requests, or cancelling with an old one could drop the newer
        // request.
        EXPECT_NE(other, ticket);
        Play(8.0);
        // This ad does give a reward, so it shows that the callback reaches its own asker and that
        // the earlier one is not called along with it.
        EXPECT_EQ(secondRewards, 1);
        EXPECT_EQ(firstRewards, 0) << "another control's ad rewarded the first asker";
        EXPECT_EQ(ads->PendingRewardTicket(), 0u);
        Play(2.0);  // the next ad loads
    }
}

TEST_F(ServicesFlowTest, TheBannerShowsAtTheBottomWithTheTestDevice) {
    Managers();
    Boot();
    Play(1.0);
    EXPECT_EQ(services.ads.VisibleBannerPosition(), 7);
    EXPECT_EQ(services.ads.TestDeviceCount(), 1u);
    EXPECT_TRUE(services.ads.HasSdkKey());
    ads->HideBanner();
    // -1 is the reading when no banner is visible, which tells a hidden banner from one that has
    // moved.
    EXPECT_EQ(services.ads.VisibleBannerPosition(), -1);
}

TEST_F(ServicesFlowTest, TheAdsAreMutedWhenTheSoundSwitchIsOff) {
    for (const bool enabled : {true, false}) {
        // Each round has its own services and scene, standing in for a new launch. The scene is
        // declared second, so it is destroyed before the services that its components use.
        FreshServices fresh{dir / "remote_config.json"};
        Scene launch;
        Scene::SetCurrent(&launch);
        // The switch is stored before the managers exist, so they find it as a setting from an
        // earlier run.
        store->SetInt("SoundEnabled", enabled ? 1 : 0);
        launch.CreateGameObject("SaveManager")->AddComponent<Varo::Core::SaveManager>();
        launch.CreateGameObject("AdManager")->AddComponent<AdManager>()->Initialize();
        for (int i = 0; i < 120 && !fresh.ads.IsInitialized(); ++i)
            launch.Frame(1.f / 60);  // the options apply once the mediation has started
        ASSERT_TRUE(fresh.ads.IsInitialized());
        EXPECT_EQ(fresh.ads.Muted(), !enabled) << enabled;
        // Points back to the fixture's scene before the local one is destroyed at the end of the
        // round.
        Scene::SetCurrent(&scene);
    }
}

TEST_F(ServicesFlowTest, WithTheDebuggerSetNoAdIsRequested) {
    Managers();
    // Set after the component exists but before the first frame, in time for the ads to start with
    // it.
    ads->showDebugger = true;
    Boot();
    Play(1.0);
    EXPECT_EQ(services.ads.LoadsRequested(), 0);
    EXPECT_TRUE(services.ads.DebuggerShown());
}

// ---------------------------------------------------------------------------------------------
// Game manager: review rule and tracking

TEST_F(ServicesFlowTest, TheSixthTileOffersTheReviewOnceAndEveryChangeIsTracked) {
    Managers();
    Boot();
    auto* inventory = Varo::Inventory::InventoryManager::Instance();
    // The default minimum is 5 and the count has to exceed it, so five tiles open nothing and the
    // sixth does.
    for (int i = 0; i < 5; ++i)
        inventory->AddCurrency("bloc", 1);
    EXPECT_TRUE(views->opened.empty());
    inventory->AddCurrency("bloc", 1);
    EXPECT_EQ(views->opened, (Strings{"rating()"}));
    EXPECT_TRUE(store->GetInt(ConstantKeys::PP_ReviewAsked) == 1);
    // The seventh tile also exceeds the minimum, so the remembered answer is what holds back a
    // second offer. The coins show that another currency is neither counted nor tracked.
    inventory->AddCurrency("bloc", 1);
    inventory->AddCurrency("coin", 50);
    EXPECT_EQ(views->opened.size(), 1u);

    Strings counts;
    for (const auto& line : services.gameAnalyticsLog.Lines())
        if (line["call"] == "design")
            counts.push_back(line["name"].get<std::string>() + "=" +
                             std::to_string(line["value"].get<float>()));
    ASSERT_EQ(counts.size(), 7u) << "one per bloc change, none for coins";
    // Index 5 is the sixth change. The event carries the new total, not the 1 that was added.
    EXPECT_EQ(counts[5], "tile_unlocked=6.000000");
    bool firebaseSix = false;
    // value() accepts lines without a name, and the && keeps "params" from being read unless the
    // name matches.
    for (const auto& line : services.firebaseLog.Lines())
        firebaseSix |= line.value("name", "") == "tile_unlocked" && line["params"]["count"] == 6;
    EXPECT_TRUE(firebaseSix);
}

TEST_F(ServicesFlowTest, RainHoldsTheReviewBackForALaterTile) {
    Managers();
    Boot();
    views->active.insert("rain");
    auto* inventory = Varo::Inventory::InventoryManager::Instance();
    // Sets the total straight to 6, past the minimum of 5, so the active rain view is the one
    // thing in the way.
    inventory->SetCurrency("bloc", 6);
    EXPECT_TRUE(views->opened.empty());
    // The key may be absent or hold another value, but not 1: an offer held back must not count as
    // made, or the next tile could not bring it.
    EXPECT_FALSE(store->HasKey(ConstantKeys::PP_ReviewAsked) &&
                 store->GetInt(ConstantKeys::PP_ReviewAsked) == 1);
    views->active.clear();
    inventory->AddCurrency("bloc", 1);
    EXPECT_EQ(views->opened, (Strings{"rating()"}));
}

TEST_F(ServicesFlowTest, APublishedMinimumMovesTheReviewToTheEighthTile) {
    Publish(R"({"review_min_tiles": 7})");
    Managers();
    Boot();
    auto* inventory = Varo::Inventory::InventoryManager::Instance();
    // The seventh tile equals the published minimum and so is not enough; the count has to be
    // greater.
    for (int i = 0; i < 7; ++i)
        inventory->AddCurrency("bloc", 1);
    EXPECT_TRUE(views->opened.empty());
    inventory->AddCurrency("bloc", 1);
    EXPECT_EQ(views->opened, (Strings{"rating()"}));
}

TEST_F(ServicesFlowTest, LevelsAndTrackingReachTheEnginesTranslated) {
    Managers();
    Boot();
    auto* states = Varo::Core::StateManager::Instance();
    // Entering "game" reports a level start and "failed" its unsuccessful end. With the three
    // direct calls below that makes the five events expected.
    states->ChangeState("game");
    states->ChangeState("failed");
    game->TrackWorkerLevelUp("water", 3);
    game->TrackElementUnlocked("Boxing1");
    game->TrackMonumentFinished("Trophy");

    Strings facebook;
    for (const auto& line : services.facebookLog.Lines())
        if (line["call"] == "event")
            facebook.push_back(line["name"].get<std::string>() + " " + line["params"].dump());
    ASSERT_EQ(facebook.size(), 5u);
    EXPECT_EQ(facebook[0], "level_start {\"fb_level\":1}");
    EXPECT_EQ(facebook[1], "fb_mobile_level_achieved {\"fb_level\":1,\"fb_success\":false}");
    // Compared up to the playtime, whose value depends on how many frames the boot took.
    EXPECT_EQ(
        facebook[2].rfind("worker_update {\"resource\":\"water\",\"level\":3,\"playtime\":", 0), 0u)
        << facebook[2];
    // "Boxing1_unlocked" has 16 characters and "Trophy_finished" 15, so the parameters after the
    // name are left out of the comparison.
    EXPECT_EQ(facebook[3].substr(0, 16), "Boxing1_unlocked");
    EXPECT_EQ(facebook[4].substr(0, 15), "Trophy_finished");

    Strings ga;
    for (const auto& line : services.gameAnalyticsLog.Lines())
        if (line["call"] == "progression")
            ga.push_back(line["status"].get<std::string>() + " " +
                         line["progression"].get<std::string>());
    EXPECT_EQ(ga, (Strings{"start 1", "fail 1"}));
    int firebaseWorker = 0;
    for (const auto& line : services.firebaseLog.Lines())
        if (line.value("name", "") == "worker_update") {
            ++firebaseWorker;
            EXPECT_EQ(line["params"]["resource"], "water");
            // The playtime has to arrive as a number and not as text, although it travels in the
            // same set as the resource name.
            EXPECT_TRUE(line["params"]["playtime"].is_number_float());
        }
    EXPECT_EQ(firebaseWorker, 1);
}

TEST_F(ServicesFlowTest, RefusedConsentKeepsEveryEventFromTheServiceThatNeedsIt) {
    // The answer is set before the boot, which is when the consent is passed on to the services.
    services.consent.SetAnswer(Platform::TrackingConsentPrompt::Answer::Disagree);
    Managers();
    Boot();
    // A level start and a tile change are both tracked when consent is given, so without them an
    // empty event list would prove nothing.
    Varo::Core::StateManager::Instance()->ChangeState("game");
    Varo::Inventory::InventoryManager::Instance()->AddCurrency("bloc", 1);
    // Other calls may still be in this log; it is events that must be absent.
    for (const auto& line : services.facebookLog.Lines())
        EXPECT_NE(line["call"], "event") << line.dump();
    // This engine is checked differently: it has to be told to switch its event submission off.
    bool gaOff = false;
    for (const auto& line : services.gameAnalyticsLog.Lines())
        gaOff |= line["call"] == "event_submission" && line["enabled"] == false;
    EXPECT_TRUE(gaOff);
    EXPECT_TRUE(services.attribution.LimitDataSharing());
    EXPECT_FALSE(services.ads.HasUserConsent());
}

TEST_F(ServicesFlowTest, SetGameViewVisibleFadesTheGameView) {
    Managers();
    Boot();
    game->SetGameViewVisible(false);
    game->SetGameViewVisible(true);
    // Hiding fades to 0 and showing fades to 1, each over 0.1 s. Both calls are recorded even
    // though no frame is played between them.
    EXPECT_EQ(views->fades, (Strings{"game 0.000000 0.100000", "game 1.000000 0.100000"}));
    game->GiveRewardSeal("seal_1");
    EXPECT_EQ(views->opened, (Strings{"reward-seal(seal_1)"}));
}

}  // namespace
