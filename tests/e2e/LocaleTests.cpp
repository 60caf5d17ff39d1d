// The locale from outside: the device's language from the locale environment, --locale, the
// stored choice, and a broken string file falling back to English.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using E2E::RunCommand;
using E2E::RunGame;
using E2E::TempDir;

namespace {

// The folder is fixed when the tests are built, through IDLE_E2E_DATA_DIR. Three of the tests pass
// this scene; the first-launch test leaves it out, since it needs the shipped level, and so does
// the test of refused values.
const std::string kScene = std::string(IDLE_E2E_DATA_DIR) + "/LocaleScene.json";

// The game with the locale environment set to `lang` alone (LC_ALL and LC_MESSAGES unset).
E2E::RunResult RunWithLang(const std::string& lang, const std::vector<std::string>& args) {
    // `env` drops the two variables, sets LANG and then runs the binary named after it. LC_ALL and
    // LC_MESSAGES both outrank LANG, so either one left over from the caller's shell would hide
    // the language under test.
    std::vector<std::string> argv{"env",         "-u",           "LC_ALL",        "-u",
                                  "LC_MESSAGES", "LANG=" + lang, IDLE_GAME_BINARY};
    // The game's arguments have to follow the binary's name; placed before it, `env` would read
    // them as its own options.
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv);
}

TEST(LocaleTest, TheDeviceLanguageComesFromTheLocaleEnvironment) {
    struct Case {
        const char* lang;
        const char* line;
    } cases[] = {
        {"fr_FR.UTF-8", "DEBUG [Localizer] Locale 'French' loaded."},
        {"C", "DEBUG [Localizer] Locale 'English' loaded."},
        {"de_DE.UTF-8",
         "WARNING [Localizer] No string file for locale 'German'. Falling back to 'English'."},
    };
    for (const Case& c : cases) {
        // The folder is made anew inside the loop because a chosen locale is stored there: a
        // choice kept from one case could decide the next.
        TempDir data;
        const std::string log = (data.path() / "game.log").string();
        auto r = RunWithLang(c.lang, {"--headless", "--frames", "3", "--scene", kScene,
                                      "--data-dir", data.str(), "--log", log});
        ASSERT_EQ(r.status, 0) << c.lang << ": " << r.err;
        // Exactly one such line: a locale loaded twice, or a fallback told twice, fails as much as
        // a missing one.
        EXPECT_EQ(E2E::CountLines(E2E::ReadAll(log), c.line), 1) << c.lang;
    }
}

TEST(LocaleTest, TheForcedLocaleWinsAndIsStored) {
    TempDir data;
    const std::string log = (data.path() / "game.log").string();
    // The environment asks for German, which has no string file, and the option for French, so a
    // French load can only come from the option.
    auto r = RunWithLang(
        "de_DE.UTF-8", {"--headless", "--frames", "3", "--scene", kScene, "--data-dir", data.str(),
                        "--log", log, "--locale", "fr_FR.UTF-8", "--dump-state", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(E2E::CountLines(E2E::ReadAll(log), "DEBUG [Localizer] Locale 'French' loaded."), 1);
    // What is stored is the locale's name, "French", not the code "fr_FR.UTF-8" given on the
    // command line.
    EXPECT_EQ(E2E::LastJsonLine(r.out)["prefs"]["localizer.locale.selected"], "French");
}

// On a first launch of the shipped level the save-version check wipes the new store in the
// first frame; the forced locale is chosen after it, so its choice is stored.
TEST(LocaleTest, AForcedLocaleOnAFirstLaunchIsStored) {
    TempDir data;
    // LANG is "C", which alone gives English, so "French" in the store proves that the option's
    // choice outlived the wipe.
    auto first = RunWithLang("C", {"--headless", "--frames", "3", "--data-dir", data.str(),
                                   "--locale", "French", "--dump-state", "-"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(E2E::LastJsonLine(first.out)["prefs"]["localizer.locale.selected"], "French");
}

TEST(LocaleTest, ABrokenStringFileFallsBackToEnglish) {
    TempDir assets;
    std::filesystem::create_directories(assets.path() / "Resources" / "Localizations");
    std::filesystem::copy_file(
        std::filesystem::path(IDLE_ASSETS_DIR) / "Resources/Localizations/English.json",
        assets.path() / "Resources/Localizations/English.json");
    // The text is well-formed JSON, but its first entry has a "key" and no "value". The error
    // therefore points at /strings/0/value and not at a syntax error.
    assets.Write("Resources/Localizations/French.json", "{\"strings\": [{\"key\": \"a\"}]}");
    TempDir data;
    const std::string log = (data.path() / "game.log").string();
    auto r = RunWithLang(
        "C", {"--headless", "--frames", "3", "--scene", kScene, "--assets", assets.str(),
              "--data-dir", data.str(), "--log", log, "--locale", "French", "--dump-state", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = E2E::ReadAll(log);
    EXPECT_EQ(E2E::CountLines(text,
                              "ERROR [Localizer] String file Localizations/French, "
                              "/strings/0/value: expected a string. Falling back to "
                              "'English'."),
              1)
        << text;  // read and said once
    // The store holds the locale that was really loaded, not the one asked for.
    EXPECT_EQ(E2E::LastJsonLine(r.out)["prefs"]["localizer.locale.selected"], "English");
}

TEST(LocaleTest, BadLocaleAndSafeAreaValuesAreRefused) {
    // Spelling out the vector type in the first entry fixes the element type of the list, so the
    // later entries can be bare braces.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--locale", "xx_YY"},
                                                 {"--locale", "../French"},
                                                 {"--safe-area", "0,88,0"}}) {
        TempDir data;
        std::vector<std::string> all{"--headless", "--frames", "1", "--data-dir", data.str()};
        all.insert(all.end(), args.begin(), args.end());
        auto r = RunGame(all);
        EXPECT_EQ(r.status, 2) << args[0] << " " << args[1];
        // The message has to name the option at fault, which is the first string of each pair.
        EXPECT_NE(r.err.find(args[0]), std::string::npos) << r.err;
    }
}

}  // namespace
