// The table-driven command line: each kind of row reads its values and refuses what lies
// outside its range, and the help and the Markdown table are written from the same rows.

#include "Engine/Options.h"

#include <gtest/gtest.h>

namespace {

// The targets the rows write into. The two optional members start empty, so a value that was never
// given can be told apart from a given 0.
struct Fields {
    bool quiet = false;
    std::optional<long long> count;
    double share = 0.0;
    std::optional<double> every;
    std::string mode;
    std::string file;
};

// The rows write through to the members of f while parsing, so f has to outlive the rows built
// from it.
std::vector<Engine::Option> Rows(Fields& f) {
    using namespace Engine;
    Option quiet = Switch("--quiet", "say `nothing`", f.quiet);
    quiet.alias = "-q";
    // Both bounds of a row are allowed values unless the last argument is true, which shuts out
    // the minimum: --share takes 0 to 1 inclusive, while --every refuses 0 itself.
    return {quiet,
            WholeNumber("--count", "N", "how many", "a whole number from 1 to 9", f.count, 1, 9),
            Number("--share", "P", "a share", "a share from 0 to 1", f.share, 0, 1),
            Number("--every", "S", "how often", "seconds above 0", f.every, 0, 1e9, true),
            Choice("--mode", "M", "a | b", f.mode, {"fast", "slow", "off"}),
            Text("--file", "FILE",
                 "a long help text that goes on and on, long enough to wrap "
                 "onto a second line of the usage at a hundred columns",
                 f.file)};
}

TEST(OptionsTest, EachKindReadsItsValue) {
    Fields f;
    // The 9 and the 1 sit right on their upper bounds, and -q reaches the switch through its
    // alias.
    const auto error = Engine::ParseOptions({"-q", "--count", "9", "--share", "1", "--every", "0.5",
                                             "--mode", "slow", "--file", "--quiet"},
                                            Rows(f));
    // An ASSERT, because *f.every below must not be read from an empty optional after a failed
    // parse.
    ASSERT_EQ(error, "");
    EXPECT_TRUE(f.quiet);
    EXPECT_EQ(f.count, 9);
    EXPECT_DOUBLE_EQ(f.share, 1.0);
    EXPECT_DOUBLE_EQ(*f.every, 0.5);
    EXPECT_EQ(f.mode, "slow");
    EXPECT_EQ(f.file, "--quiet");  // a value is taken as it stands, even one that looks an option
}

TEST(OptionsTest, RefusesWhatARowDoesNotTake) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--loud"}, "unknown option \"--loud\""},
        {{"--count"}, "--count needs a value"},
        {{"--count", "0"}, "--count takes a whole number from 1 to 9 (got \"0\")"},
        {{"--count", "3.5"}, "--count takes a whole number from 1 to 9 (got \"3.5\")"},
        {{"--share", "1.01"}, "--share takes a share from 0 to 1 (got \"1.01\")"},
        {{"--share", "0x1"}, "--share takes a share from 0 to 1 (got \"0x1\")"},
        {{"--every", "0"}, "--every takes seconds above 0 (got \"0\")"},  // exclusive minimum
        {{"--mode", "quick"}, "--mode takes fast, slow or off (got \"quick\")"},
    };
    for (const auto& c : cases) {
        Fields f;
        EXPECT_EQ(Engine::ParseOptions(c.args, Rows(f)), c.error);
    }
}

TEST(OptionsTest, HelpAndTableComeFromTheRows) {
    Fields f;
    const auto rows = Rows(f);
    const std::string help = Engine::OptionsHelp("tool", rows);
    EXPECT_EQ(help.substr(0, help.find('\n')), "usage: tool [options]");
    // The backquotes of the row's text are dropped here but kept in the Markdown table.
    EXPECT_NE(help.find("  --quiet, -q           say nothing\n"), std::string::npos) << help;
    EXPECT_NE(help.find("  --count N             how many\n"), std::string::npos) << help;
    // Walks the help line by line; end - start is the length without the newline.
    for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos;
         start = end + 1)
        EXPECT_LE(end - start, 100u) << help.substr(start, end - start);
    // The help column starts after 24 characters and the text up to "second line" takes 76,
    // exactly 100 together, so "of" is the first word to wrap, indented to the same column.
    EXPECT_NE(help.find("\n                        of the usage at a hundred columns\n"),
              std::string::npos)
        << help;
    const std::string table = Engine::OptionsMarkdown(rows);
    // The inner find gets the first newline, the outer one the second, and the + 1 keeps that
    // newline in the compared text.
    EXPECT_EQ(table.substr(0, table.find('\n', table.find('\n') + 1) + 1),
              "| option | meaning |\n|---|---|\n");
    EXPECT_NE(table.find("| `--quiet`, `-q` | say `nothing` |\n"), std::string::npos) << table;
    // A bare | would end the table cell, so it has to come out escaped.
    EXPECT_NE(table.find("| `--mode M` | a \\| b |\n"), std::string::npos) << table;
}

}  // namespace
