/*
 * Checks the form rules for keys and ids on their own, and the settings loader against a real
 * folder under the system's temporary path. The loader writes a services.json when there is none
 * and reads it on later calls, returning settings or an error text. The tests edit or replace that
 * file between loads to see what comes back.
 */
#include "Platform/ServiceSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace Platform;

TEST(ServiceSettingsTest, ValueFormsAreCheckedExactly) {
    const std::string key86(86, 'a');
    // Near misses mark the limits: 86 characters pass as an SDK key and 85 do not, and a dash may
    // end it but an underscore may not. The last device id has the right length, 36, and four
    // dashes, but in the wrong places.
    struct Case {
        bool (*form)(const std::string&);
        std::string value;
        bool ok;
    } cases[] = {
        {IsSdkKeyForm, key86, true},
        {IsSdkKeyForm, std::string(85, 'a') + "-", true},
        {IsSdkKeyForm, std::string(85, 'a'), false},
        {IsSdkKeyForm, std::string(85, 'a') + "_", false},
        {IsAdUnitForm, "0123456789abcdef", true},
        {IsAdUnitForm, "0123456789ABCDEF", false},
        {IsAdUnitForm, "0123456789abcde", false},
        {IsDeviceIdForm, "01234567-89AB-CDEF-0123-456789ABCDEF", true},
        {IsDeviceIdForm, "01234567-89ab-CDEF-0123-456789ABCDEF", false},
        {IsDeviceIdForm, "0123456789AB-CDEF-0123-456789ABCDEF-", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.form(c.value), c.ok) << c.value;
    const ServiceSettings placeholder = PlaceholderServiceSettings();
    EXPECT_TRUE(IsSdkKeyForm(placeholder.sdkKey));
    EXPECT_TRUE(IsAdUnitForm(placeholder.bannerAdUnit));
    EXPECT_TRUE(IsAdUnitForm(placeholder.interstitialAdUnit));
    EXPECT_TRUE(IsAdUnitForm(placeholder.rewardedAdUnit));
    EXPECT_TRUE(IsDeviceIdForm(placeholder.testDeviceId));
    EXPECT_EQ(placeholder.Secrets().size(), 7u);
}

TEST(ServiceSettingsTest, AFileIsCreatedOnceThenReadBackWithItsSimulation) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("service_settings_test_" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would make the first load find a file
    // and report created as false.
    std::filesystem::remove_all(dir);
    const ServiceSettingsResult first = LoadServiceSettings(dir);
    ASSERT_TRUE(first.settings) << first.error;
    EXPECT_TRUE(first.created);
    const ServiceSettingsResult second = LoadServiceSettings(dir);
    ASSERT_TRUE(second.settings) << second.error;
    EXPECT_FALSE(second.created);
    EXPECT_EQ(second.settings->sdkKey, first.settings->sdkKey);
    EXPECT_FALSE(second.settings->ads.neverInitializes);
    EXPECT_DOUBLE_EQ(second.settings->ads.fillRate, 1.0);

    // The simulation knobs, and an unknown value of one of them.
    {
        std::ifstream in(dir / "services.json");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // The new member goes in just before the brace that closes the outer object. Its leading
        // comma needs at least one member already there.
        text.insert(text.rfind('}'),
                    ",\"simulation\": {\"ads\": {\"init\": \"never\", \"fill_rate\": 0.25},"
                    " \"remote_config\": {\"fetch\": \"throttled\"}}");
        // The temporary stream is closed at the end of this statement, so the whole text is
        // written out before the third load.
        std::ofstream(dir / "services.json") << text;
    }
    const ServiceSettingsResult third = LoadServiceSettings(dir);
    ASSERT_TRUE(third.settings) << third.error;
    EXPECT_TRUE(third.settings->ads.neverInitializes);
    EXPECT_DOUBLE_EQ(third.settings->ads.fillRate, 0.25);
    EXPECT_EQ(third.settings->remoteConfig.fetch, "throttled");
    std::filesystem::remove_all(dir);
}

// Whatever stands where the file goes, the read ends at once with the file named: a FIFO
// without a writer would have held the launch for good, a huge file filled the memory.
TEST(ServiceSettingsTest, SomethingElseThanASettingsFileIsRefusedAtOnce) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("service_settings_odd_" + std::to_string(::getpid()));
    const auto file = dir / "services.json";
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path&);
        const char* error;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "is not a regular file"},
        {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
         "is a folder"},
        {"a file of 2 MiB",
         [](const std::filesystem::path& f) {
             // 2097152 spaces and an empty object are still valid JSON, so the refusal is about
             // size and not syntax.
             std::ofstream(f) << std::string(2u << 20, ' ') << "{}";
         },
         "larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        // Each case needs an empty folder: mkfifo fails on a path that exists, and opening a
        // leftover FIFO for writing would block.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        c.make(file);
        const ServiceSettingsResult result = LoadServiceSettings(dir);
        EXPECT_FALSE(result.settings) << c.what;
        // The whole message is compared, so the path, the separator and the reason are all fixed
        // by this test.
        EXPECT_EQ(result.error, file.string() + ": /: " + c.error) << c.what;
    }
    std::filesystem::remove_all(dir);
}
