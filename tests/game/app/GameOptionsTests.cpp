// The game's option rows: what each reads, the errors, the rules between options, and the
// documentation's table, which must be the one the rows make.

#include "app/GameOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

// Each test hands ParseCommandLine a list of words and looks at the one result that comes back,
// which holds ok(), an error text and the options read. The tests share no state, so each stands
// alone. Good lines are checked field by field and bad ones by their message, including pairs of
// options that depend on each other. The last test parses nothing: it compares the text of
// OptionsTable with the documentation and with Usage.
TEST(GameOptionsTest, ReadsEveryOption) {
    // The words start at the first option, without a program name. The flags --headless and
    // --bench-plain take no value: the word after each is the next option.
    auto r = ParseCommandLine({"--headless",
                               "--frames",
                               "10",
                               "--seconds",
                               "2.5",
                               "--dt",
                               "0.02",
                               "--scene",
                               "s.json",
                               "--assets",
                               "a",
                               "--data-dir",
                               "d",
                               "--seed",
                               "42",
                               "--log",
                               "l.txt",
                               "--script",
                               "-",
                               "--dump-state",
                               "-",
                               "--screenshot",
                               "p.png",
                               "--bench-frames",
                               "300",
                               "--bench-plain",
                               "--aa",
                               "msaa",
                               "--render-scale",
                               "0.75"});
    // Stops the test here on a refusal, since the lines below dereference values that are set only
    // when their option was read.
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(*o.frames, 10);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    // The comparison is at double precision: 0.02 passed through a float would come back as about
    // 0.0199999996 and fail.
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    EXPECT_EQ(o.scene, "s.json");
    EXPECT_EQ(o.assets, "a");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(o.logFile, "l.txt");
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.dumpState, "-");
    EXPECT_EQ(o.screenshot, "p.png");
    EXPECT_EQ(*o.benchFrames, 300);
    EXPECT_TRUE(o.benchPlain);
    EXPECT_EQ(o.antiAliasing, "msaa");
    EXPECT_DOUBLE_EQ(*o.renderScale, 0.75);
}

TEST(GameOptionsTest, RejectsBadValuesWithAMessage) {
    struct Case {
        // Each list should break only the rule it is there for. The --chaos range cases bring
        // --autoplay along, so that the rule tying --chaos to the bot cannot answer in their
        // place; {"--chaos", "0.1"} alone then tests that rule.
        std::vector<std::string> args;
        // A part of the expected error, found anywhere in it, so the rest of the wording is free
        // to change.
        const char* message;
    } cases[] = {
        {{"--frames", "x"}, "--frames takes a whole number"},
        {{"--frames", "-3"}, "--frames takes a whole number"},
        {{"--frames", "10x"}, "--frames takes a whole number"},
        {{"--seconds", "nan"}, "--seconds takes a number"},
        {{"--seconds", "-1"}, "--seconds takes a number"},
        {{"--dt", "0"}, "--dt takes a frame time"},
        {{"--dt", "2"}, "--dt takes a frame time"},
        {{"--dt", "1e-300"}, "--dt takes a frame time"},  // 0 as a float: the run never ends
        {{"--dt", "0.00009"}, "--dt takes a frame time"},
        {{"--seed", "-1"}, "--seed takes a whole number"},
        {{"--aa", "ssaa"}, "--aa takes none, fxaa or msaa"},
        {{"--render-scale", "0.4"}, "--render-scale takes a factor from 0.5 to 1"},
        {{"--render-scale", "1.5"}, "--render-scale takes a factor from 0.5 to 1"},
        {{"--render-scale", "nan"}, "--render-scale takes a factor from 0.5 to 1"},
        {{"--scene"}, "--scene needs a value"},
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"--locale", "../../etc/passwd"}, "--locale takes a locale name"},
        {{"--locale", ""}, "--locale takes a locale name"},
        {{"--safe-area", "0,88,0"}, "--safe-area takes four pixel insets"},
        {{"--safe-area", "0,88,0,34,1"}, "--safe-area takes four pixel insets"},
        {{"--safe-area", "0,-1,0,34"}, "--safe-area takes four pixel insets"},
        {{"--safe-area", "0,,0,34"}, "--safe-area takes four pixel insets"},
        {{"--autoplay", "--chaos", "1.5"}, "--chaos takes a share of frames from 0 to 1"},
        {{"--autoplay", "--chaos", "-0.1"}, "--chaos takes a share of frames from 0 to 1"},
        {{"--chaos", "0.1"}, "--chaos mixes random touches into the bot's play"},
        {{"--stats-every", "0"}, "--stats-every takes a number of game seconds from 0.01"},
        {{"--stats-every", "inf"}, "--stats-every takes a number of game seconds from 0.01"},
        {{"--stats-every", "1e-20"}, "--stats-every takes a number of game seconds from 0.01"},
        {{"--window", "720x20000"}, "--window takes WIDTHxHEIGHT in pixels, each from 64 to 8192"},
        {{"--consent", "maybe"}, "--consent takes agree or disagree"},
        {{"--autoplay", "--script", "s.jsonl"}, "--autoplay plays by itself"},
        {{"--report", "out"}, "--report is the autoplay run's report: it needs --autoplay"},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        // These are EXPECT, not ASSERT, so one failing case does not hide those after it.
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

TEST(GameOptionsTest, ChaosAndStatsLines) {
    auto r = ParseCommandLine({"--autoplay", "--chaos", "0.02", "--stats-every", "60"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_DOUBLE_EQ(r.options.chaos, 0.02);
    EXPECT_DOUBLE_EQ(*r.options.statsEvery, 60.0);
    const auto plain = ParseCommandLine({"--autoplay"});
    EXPECT_DOUBLE_EQ(plain.options.chaos, 0.0);
    // An interval that was not given is empty rather than 0, a value the parser refuses. The chaos
    // share has no such state: left out, it reads as 0.
    EXPECT_FALSE(plain.options.statsEvery);
    // No touches is no chaos: allowed without the bot.
    EXPECT_TRUE(ParseCommandLine({"--chaos", "0"}).ok());
}

TEST(GameOptionsTest, LocaleAndSafeArea) {
    auto r = ParseCommandLine({"--locale", "fr_FR.UTF-8", "--safe-area", "0,88,0,34"});
    ASSERT_TRUE(r.ok()) << r.error;
    // The name is kept as typed, with its region and encoding. Dots, underscores, spaces and
    // brackets are accepted in a name.
    EXPECT_EQ(r.options.locale, "fr_FR.UTF-8");
    // The insets keep the order they were typed in. The outer parentheses are needed because the
    // preprocessor would otherwise split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(r.options.safeArea, (std::array<int, 4>{0, 88, 0, 34}));
    EXPECT_EQ(ParseCommandLine({"--locale", "Chinese (Simplified)"}).options.locale,
              "Chinese (Simplified)");
}

// docs/OPTIONS.md holds the rows' own table, and --help names every option that table names.
TEST(GameOptionsTest, TheDocumentedTableAndTheHelpAreTheRows) {
    std::ifstream in(IDLE_SOURCE_DIR "/docs/OPTIONS.md");
    ASSERT_TRUE(in);
    std::stringstream docs;
    docs << in.rdbuf();
    const std::string table = OptionsTable();
    // The table is sought as one unbroken piece, so a change to any row, its spacing or the row
    // order fails until the document is updated. The text around the table can change freely.
    EXPECT_NE(docs.str().find(table), std::string::npos)
        << "docs/OPTIONS.md does not hold the options' table; put this one in its place:\n"
        << table;
    const std::string help = Usage("game");
    // Captures the option's name from the first cell of a table row. The capture ends at the first
    // character that is neither a lower-case letter nor a hyphen, so a name with a digit would be
    // cut short there.
    const std::regex name("\\| `(--[a-z-]+)");
    int named = 0;
    // The iterator refers to both the table and the regex, so both are named variables that
    // outlive the loop. The default-built end marks that no match is left.
    for (std::sregex_iterator it(table.begin(), table.end(), name), end; it != end; ++it, ++named)
        EXPECT_NE(help.find("  " + (*it)[1].str()), std::string::npos) << (*it)[1];
    // Without this, a change in the table's format that left the regex with no matches would let
    // the loop pass having checked nothing.
    EXPECT_GT(named, 20);
}
