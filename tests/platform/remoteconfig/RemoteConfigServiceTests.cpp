/*
 * Checks a config service that reads its values from a published JSON file. A value passes through
 * three stages: it is published to the file, fetched after a simulated latency, and returned by
 * GetValue only once activated, with defaults filling in for missing keys. The fixture writes the
 * file, moves real time and drains the main-thread queue so that the answers arrive. Further tests
 * cover number conversion, the fetch cache, simulated outcomes and unusable files.
 */
#include "Platform/RemoteConfigService.h"

#include "Engine/MainThread.h"
#include "Engine/Time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

using namespace Platform;

namespace {

class RemoteConfigServiceTest : public ::testing::Test {
protected:
    RemoteConfigServiceTest() {
        Engine::Time::Reset();
        Engine::MainThread::Clear();
        // The folder path is a member with its own initializer, so it is set before this body
        // runs, although it is declared further down.
        std::filesystem::create_directories(dir);
        Publish(R"({"review_min_tiles": 8, "flag": true, "name": "x", "rate": 1.5})");
    }
    ~RemoteConfigServiceTest() override {
        // Queued work goes first, so that nothing left over can run once the folder is removed.
        Engine::MainThread::Clear();
        std::filesystem::remove_all(dir);
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before a fetch reads it.
    void Publish(const std::string& text) { std::ofstream(dir / "published.json") << text; }
    // Advances real time and drains, as frames do.
    void Advance(double seconds) {
        // A single jump and one drain, however long the time.
        Engine::Time::State().realTime += seconds;
        Engine::MainThread::Drain();
    }
    // Runs one fetch to its end. The callback writes to locals by reference, so it has to run
    // before this returns. For a fetch that never answers, call FetchAsync directly. A cache time
    // of 0 makes the fetch read the file.
    FetchTaskResult Fetch(RemoteConfigService& service, double cache = 0.0) {
        FetchTaskResult result = FetchTaskResult::Canceled;
        bool done = false;
        service.FetchAsync(cache, [&](FetchTaskResult r) {
            result = r;
            done = true;
        });
        // The extra millisecond puts the clock just past the deadline, so rounding cannot leave
        // the answer undelivered.
        Advance(service.simulation().latency + 0.001);
        EXPECT_TRUE(done);
        return result;
    }
    void Activate(RemoteConfigService& service) {
        // No callback is needed: the effect is seen through GetValue after the wait.
        service.ActivateAsync({});
        Advance(service.simulation().latency + 0.001);
    }

    // One folder per test: the tests of this suite run in parallel processes.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("remote_config_service_" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST_F(RemoteConfigServiceTest, FetchedValuesCountOnlyOnceActivatedAndDefaultsFillTheRest) {
    RemoteConfigService service(dir / "published.json");
    service.SetDefaultsAsync({{"review_min_tiles", "5"}, {"ad_inter_capping", "240"}});
    // No time passes. This only drains what setting the defaults may have queued.
    Advance(0);
    EXPECT_EQ(Fetch(service), FetchTaskResult::Completed);
    EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(service.GetValue("review_min_tiles").LongValue(), 5) << "not activated yet";
    Activate(service);
    EXPECT_EQ(service.GetValue("review_min_tiles").LongValue(), 8);
    EXPECT_TRUE(service.GetValue("flag").BooleanValue());
    EXPECT_EQ(service.GetValue("name").StringValue(), "x");
    EXPECT_DOUBLE_EQ(service.GetValue("rate").DoubleValue(), 1.5);
    // 1.5 read as an integer loses its fraction and gives 1.
    EXPECT_EQ(service.GetValue("rate").LongValue(), 1);
    // This key is not in the published file, so its default still holds after activation.
    EXPECT_DOUBLE_EQ(service.GetValue("ad_inter_capping").DoubleValue(), 240.0);
    EXPECT_EQ(service.GetValue("missing").StringValue(), "");
    EXPECT_EQ(service.GetValue("missing").LongValue(), 0);
}

TEST(ConfigValueTest, IntegerReadsTruncateAndSaturateAtThe64BitRange) {
    constexpr long long kMax = std::numeric_limits<long long>::max();
    constexpr long long kMin = std::numeric_limits<long long>::min();
    // Fractions are cut toward zero, so -2.75 gives -2. The largest value must be read exactly,
    // which a detour through double would not do, since it rounds to 2^63. 1e300 is finite and
    // saturates, while 1e999 overflows even a double and reads as 0.
    const struct {
        const char* text;
        long long whole;
    } cases[] = {
        {"8", 8},
        {"+8", 8},
        {"-2.75", -2},
        {"1.5E+02", 150},
        {"9223372036854775807", kMax},
        {"-9223372036854775808", kMin},
        // Beyond the range: the nearest value, as the game's reads clamp to theirs.
        {"18446744073709551615", kMax},
        {"99999999999999999999", kMax},
        {"-1e30", kMin},
        {"1e300", kMax},
        {"", 0},
        {"abc", 0},
        {"1e999", 0},  // not a finite number
        {"nan", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConfigValue(c.text).LongValue(), c.whole) << c.text;
}

TEST_F(RemoteConfigServiceTest, AFetchWithinTheCacheExpirationDoesNotReadTheFileAgain) {
    RemoteConfigService service(dir / "published.json");
    Fetch(service, 3600);
    Publish(R"({"review_min_tiles": 9})");
    Advance(10);
    // About 10 seconds after the first fetch, well inside the 3600, so the new file is not read.
    // The callback still runs, as Fetch checks.
    Fetch(service, 3600);
    Activate(service);
    EXPECT_EQ(service.GetValue("review_min_tiles").LongValue(), 8) << "served from the cache";
    // Takes the age of the first fetch past 4000 seconds, beyond the 3600 allowed.
    Advance(4000);
    Fetch(service, 3600);
    Activate(service);
    EXPECT_EQ(service.GetValue("review_min_tiles").LongValue(), 9);
}

TEST_F(RemoteConfigServiceTest, SimulatedOutcomesSetTheLastFetchInformation) {
    RemoteConfigService service(dir / "published.json");
    service.simulation().latency = 0.5;
    service.simulation().fetch = "throttled";
    service.simulation().throttleSeconds = 60;
    // Taken before the fetch, as a lower bound. The throttle's end is wall-clock time, which the
    // simulated clock does not move.
    const auto before = std::chrono::system_clock::now();
    bool done = false;
    service.FetchAsync(0, [&](FetchTaskResult) { done = true; });
    Advance(0.4);
    EXPECT_FALSE(done) << "the latency holds the answer";
    Advance(0.2);
    EXPECT_TRUE(done);
    EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    // 60 seconds are set and 59 are required, which leaves a second of slack.
    EXPECT_GE(service.Info().throttledEndTime, before + std::chrono::seconds(59));

    service.simulation().fetch = "pending";
    Fetch(service);
    // The callback runs here too, so an answered fetch does not mean a finished one: callers have
    // to look at the status.
    EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Pending);

    service.simulation().fetch = "never";
    done = false;
    service.FetchAsync(0, [&](FetchTaskResult) { done = true; });
    Advance(1000);
    EXPECT_FALSE(done);
}

TEST_F(RemoteConfigServiceTest, MalformedPublishedFilesAreFailedFetches) {
    for (const char* text : {"{ nope", "[1, 2]", R"({"nested": {"a": 1}})"}) {
        SCOPED_TRACE(text);
        Publish(text);
        // A new service for each text, so no status or cached fetch carries over from the one
        // before.
        RemoteConfigService service(dir / "published.json");
        Fetch(service);
        EXPECT_EQ(service.Info().lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(service.Info().lastFetchFailureReason, FetchFailureReason::Error);
    }
    RemoteConfigService none(dir / "absent.json");
    Fetch(none);
    // A missing file counts as an empty publication, unlike one that cannot be parsed.
    EXPECT_EQ(none.Info().lastFetchStatus, LastFetchStatus::Success) << "nothing published";
}

}  // namespace
