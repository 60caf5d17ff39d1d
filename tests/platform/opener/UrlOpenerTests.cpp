/*
 * Checks which addresses are handed to the system's opener and how refusals and failed starts are
 * reported. The fixture replaces the spawn function with one that stores the argument list and
 * returns spawnWorks, so OpenURL starts no program in those tests. The last test leaves the
 * fixture out and calls the real SpawnDetached.
 */
#include "Platform/UrlOpener.h"

#include "Engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace UrlOpener = Platform::UrlOpener;

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Captures the fixture, so spawnWorks is read at the time of the call and a test can
        // change it after SetUp.
        UrlOpener::SetSpawn([this](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return spawnWorks;
        });
    }
    // The stored function refers to this fixture and must be gone before the fixture is destroyed.
    void TearDown() override { UrlOpener::ResetSpawn(); }

    std::vector<std::vector<std::string>> spawned;
    bool spawnWorks = true;
};

TEST_F(UrlOpenerTest, OnlyWebAddressesAreOpened) {
    struct Case {
        std::string url;
        bool opened;
    } cases[] = {
        {"https://support.example.com/contact?from=game#top", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"https://example.com:8443/a;b$(id)`x`", true},  // one argument: nothing runs it
        {"", false},
        {"example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:help@example.com", false},
        {"--help", false},
        {"-https://example.com", false},
        {" https://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:80/", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm -rf", false},
        {"https://example.com/\t", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
        {"https://example.com/" + std::string(3000, 'a'), false},
    };
    for (const Case& c : cases) {
        // Entries from the previous case would upset the counts below.
        spawned.clear();
        EXPECT_EQ(UrlOpener::OpenURL(c.url), c.opened) << c.url;
        if (c.opened) {
            ASSERT_EQ(spawned.size(), 1u) << c.url;
            // The opener and the address as its one argument, exactly as given.
            EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(spawned.empty()) << c.url;
        }
    }
}

TEST_F(UrlOpenerTest, ARefusalIsLoggedWithoutTheControlCharacters) {
    Engine::ScopedLogCapture log;
    EXPECT_FALSE(UrlOpener::OpenURL("https://example.com/\nERROR forged"));
    // The newline is shown as a question mark, so text from an address cannot start a log line of
    // its own.
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].message,
              "UrlOpener: not opening \"https://example.com/?ERROR forged\": the address holds a "
              "control character");
}

TEST_F(UrlOpenerTest, AnOpenerThatCannotStartIsReportedAsFailure) {
    spawnWorks = false;
    EXPECT_FALSE(UrlOpener::OpenURL("https://example.com"));
    // The address was accepted and tried once. The false result comes from the spawn, and there is
    // no second try.
    EXPECT_EQ(spawned.size(), 1u);
}

TEST(UrlOpenerSpawnTest, TheRealSpawnStartsProgramsWithoutAShell) {
    Engine::ScopedLogCapture log;
    // The whole address is one argument, which the program ignores. A shell would split it at the
    // semicolon and run false as well.
    EXPECT_TRUE(UrlOpener::SpawnDetached({"true", "https://example.com/;false"}));
    EXPECT_FALSE(UrlOpener::SpawnDetached({"no-such-program-for-the-opener-test"}));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
                              "UrlOpener: cannot start no-such-program-for-the-opener-test: No "
                              "such file or directory"));
    // An empty list names no program, so it has to be refused before its first element is used.
    EXPECT_FALSE(UrlOpener::SpawnDetached({}));
}

}  // namespace
