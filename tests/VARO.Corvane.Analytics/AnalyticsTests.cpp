// The analytics facade and its three engines over the recording client stand-ins.

#include "Corvane/Analytics/Analytics.h"
#include "Corvane/Analytics/Facebook/FacebookAnalyticsEngine.h"
#include "Corvane/Analytics/Firebase/FirebaseAnalyticsEngine.h"
#include "Corvane/Analytics/GameAnalytics/GameAnalyticsEngine.h"
#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Time.h"
#include "Platform/FacebookClient.h"
#include "Platform/FirebaseAnalyticsClient.h"
#include "Platform/FirebaseApp.h"
#include "Platform/GameAnalyticsClient.h"

#include <gtest/gtest.h>

using namespace Corvane::Analytics;
using Strings = std::vector<std::string>;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest() {
        // Clock, queue and facade outlive a single test, so they are cleared before the clients
        // are installed. A test that changes a client's simulation has to do so after this and
        // before SetupThree.
        Engine::Time::Reset();
        Engine::MainThread::Clear();
        Analytics::Reset();
        Platform::FirebaseApp::SetCurrent(&firebase);
        Platform::FirebaseAnalyticsClient::SetCurrent(&firebaseClient);
        Platform::FacebookClient::SetCurrent(&facebookClient);
        Platform::GameAnalyticsClient::SetCurrent(&gaClient);
    }
    ~AnalyticsTest() override {
        Analytics::Reset();
        Engine::MainThread::Clear();
        // The global pointers refer to members of this fixture, so they are cleared here, before
        // those members are destroyed.
        Platform::FirebaseApp::SetCurrent(nullptr);
        Platform::FirebaseAnalyticsClient::SetCurrent(nullptr);
        Platform::FacebookClient::SetCurrent(nullptr);
        Platform::GameAnalyticsClient::SetCurrent(nullptr);
    }
    // Registers the three engines with one consent and collects their ids in the order they
    // report. The callback captures `this`, so it must not outlive the fixture; the destructor
    // empties the main-thread queue for that reason too.
    void SetupThree(Consent consent) {
        Analytics::Setup(consent,
                         {std::make_shared<GameAnalytics::GameAnalyticsEngine>(),
                          std::make_shared<Facebook::FacebookAnalyticsEngine>(false),
                          std::make_shared<Firebase::FirebaseAnalyticsEngine>()},
                         [this](const std::string& id) { ready.push_back(id); });
    }
    void Drain() { Engine::MainThread::Drain(); }
    // Leaves out the start-up and consent calls and returns the rest as JSON text, so counts and
    // comparisons cover logged events alone.
    static Strings Events(const Platform::JsonLinesRecorder& log) {
        Strings out;
        for (const auto& line : log.Lines())
            if (line["call"] != "init" && line["call"] != "collection" &&
                line["call"] != "event_submission" && line["call"] != "advertiser_id_collection")
                out.push_back(line.dump());
        return out;
    }

    Platform::FirebaseApp firebase;
    // Each client is constructed from its recorder. Members are built in declaration order and
    // destroyed in reverse, so the recorders must stay declared above the clients.
    Platform::JsonLinesRecorder firebaseLog, facebookLog, gaLog;
    Platform::FirebaseAnalyticsClient firebaseClient{firebaseLog};
    Platform::FacebookClient facebookClient{facebookLog};
    Platform::GameAnalyticsClient gaClient{gaLog};
    Strings ready;
    Engine::ScopedLogCapture log;
};

// Lines without their time stamp.
std::string Strip(const std::string& line) {
    // ordered_json keeps the keys in the order they were written, so the dump can be compared with
    // a literal as plain text. The default json type would sort them.
    auto j = nlohmann::ordered_json::parse(line);
    j.erase("t");
    return j.dump();
}

TEST_F(AnalyticsTest, EachEngineReportsOnceAndGetsTheConsentFirst) {
    SetupThree(Consent::Agree);
    // GameAnalytics reports inside Setup itself, while the other two need the main-thread queue to
    // be drained first.
    EXPECT_EQ(ready, (Strings{"game_analytics"})) << "GameAnalytics starts at once";
    Drain();
    EXPECT_EQ(ready, (Strings{"game_analytics", "facebook_analytics", "firebase_analytics"}));
    EXPECT_TRUE(firebaseClient.CollectionEnabled());
    // Setting up again registers the engines again: every event then arrives twice.
    SetupThree(Consent::Agree);
    Drain();
    // One level start gives two lines because the GameAnalytics engine is now registered twice.
    Analytics::LogLevelStart(3);
    EXPECT_EQ(Events(gaLog).size(), 2u);
}

TEST_F(AnalyticsTest, TheTranslationTableOfTheThreeServices) {
    SetupThree(Consent::Unknown);
    Drain();
    Analytics::LogLevelStart(2);
    // The failed result is carried differently by each service: Facebook gets fb_success false,
    // GameAnalytics gets the status "fail", and Firebase gets a plain level_end with no result at
    // all.
    Analytics::LogLevelEnd(2, false);
    // The integer 6 stays 6 for Facebook and Firebase but appears as 6.0 for GameAnalytics, whose
    // design values are floats.
    Analytics::LogEvent("tile_unlocked", "count", 6);
    Analytics::LogEvent("label", "value", std::string("abc"));
    // The table mixes text, an integer and a float. Facebook and Firebase must keep each value's
    // type and the order in which the entries are listed.
    Analytics::LogEvent("worker_update", AnalyticsParameters{{"resource", std::string("waterboy")},
                                                             {"level", 2},
                                                             {"playtime", 12.5f}});
    Strings fb, fire, ga;
    for (auto& l : Events(facebookLog))
        fb.push_back(Strip(l));
    for (auto& l : Events(firebaseLog))
        fire.push_back(Strip(l));
    for (auto& l : Events(gaLog))
        ga.push_back(Strip(l));
    EXPECT_EQ(
        fb,
        (Strings{
            R"({"call":"event","name":"level_start","params":{"fb_level":2}})",
            R"({"call":"event","name":"fb_mobile_level_achieved","params":{"fb_level":2,"fb_success":false}})",
            R"({"call":"event","name":"tile_unlocked","params":{"count":6}})",
            R"({"call":"event","name":"label","params":{"value":"abc"}})",
            R"({"call":"event","name":"worker_update","params":{"resource":"waterboy","level":2,"playtime":12.5}})",
        }));
    EXPECT_EQ(
        fire,
        (Strings{
            R"({"call":"event","name":"level_start","params":{"level_name":"2"},"collected":true})",
            R"({"call":"event","name":"level_end","params":{"level_name":"2"},"collected":true})",
            R"({"call":"event","name":"tile_unlocked","params":{"count":6},"collected":true})",
            R"({"call":"event","name":"label","params":{"value":"abc"},"collected":true})",
            R"({"call":"event","name":"worker_update","params":{"resource":"waterboy","level":2,"playtime":12.5},"collected":true})",
        }));
    // "abc" is no number, and tables never reach GameAnalytics.
    EXPECT_EQ(ga,
              (Strings{
                  R"({"call":"progression","status":"start","progression":"2","submitted":true})",
                  R"({"call":"progression","status":"fail","progression":"2","submitted":true})",
                  R"({"call":"design","name":"tile_unlocked","value":6.0,"submitted":true})",
              }));
}

TEST_F(AnalyticsTest, DisagreeSilencesFacebookAndSwitchesTheOthersOff) {
    SetupThree(Consent::Disagree);
    Drain();
    // One event shows three ways to honour a refusal: Facebook receives nothing, while Firebase
    // and GameAnalytics still record the event, marked as not collected and not submitted.
    Analytics::LogEvent("tile_unlocked", "count", 1);
    EXPECT_TRUE(Events(facebookLog).empty());
    EXPECT_FALSE(firebaseClient.CollectionEnabled());
    // ASSERT rather than EXPECT, because the next check reads element 0 and the test must stop if
    // there is none.
    ASSERT_EQ(Events(firebaseLog).size(), 1u) << "still passed to the service, not collected";
    EXPECT_NE(Events(firebaseLog)[0].find("\"collected\":false"), std::string::npos);
    EXPECT_NE(Events(gaLog)[0].find("\"submitted\":false"), std::string::npos);
}

TEST_F(AnalyticsTest, EventsBeforeTheServicesAreReadyReachGameAnalyticsOnly) {
    SetupThree(Consent::Agree);
    // Logged between Setup and Drain, when GameAnalytics alone has started. The other two logs are
    // still empty after the drain, so early events are dropped for them and not held back.
    Analytics::LogEvent("early", "n", 1);
    Drain();
    EXPECT_TRUE(Events(firebaseLog).empty());
    EXPECT_TRUE(Events(facebookLog).empty());
    EXPECT_EQ(Events(gaLog).size(), 1u);
}

TEST_F(AnalyticsTest, FailingServicesNeverReport) {
    // Both failures have to be in place before SetupThree, because the engines meet them while
    // starting.
    firebase.simulation().dependencies = Platform::DependencyStatus::UnavailableUpdaterequired;
    facebookClient.simulation().init = "fail";
    SetupThree(Consent::Agree);
    Drain();
    // A failed engine does not call back with an error. Its id is simply missing from the list,
    // and the log is where the failure shows.
    EXPECT_EQ(ready, (Strings{"game_analytics"}));
    EXPECT_TRUE(
        log->Contains(Engine::LogLevel::Error,
                      "Could not resolve all Firebase dependencies: UnavailableUpdaterequired"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "Failed to Initialize the Facebook SDK"));
    Analytics::LogEvent("x", "n", 1);
    EXPECT_TRUE(Events(firebaseLog).empty());
    EXPECT_TRUE(Events(facebookLog).empty());
}

TEST(GameAnalyticsValueTest, ValuesConvertToFloatOrDrop) {
    using E = GameAnalytics::GameAnalyticsEngine;
    EXPECT_EQ(E::ToFloat(AnalyticsValue(3)), 3.f);
    // Spaces around a number in text are accepted, so " 2.5 " gives 2.5.
    EXPECT_EQ(E::ToFloat(AnalyticsValue(std::string(" 2.5 "))), 2.5f);
    EXPECT_EQ(E::ToFloat(AnalyticsValue(true)), 1.f);
    EXPECT_FALSE(E::ToFloat(AnalyticsValue(std::string("abc"))));
    // 1e300 fits a double but is far beyond the largest float, about 3.4e38. It yields no value
    // instead of infinity, and the same number written as text is treated alike.
    EXPECT_FALSE(E::ToFloat(AnalyticsValue(1e300)));
    EXPECT_FALSE(E::ToFloat(AnalyticsValue(std::string("1e300"))));
}

}  // namespace
