/*
 * Checks the script runner, which reads one JSON object per line and calls a handler registered
 * for the command in it. Commands are registered before loading, since loading refuses unknown
 * ones; after that, RunDue is called with rising times. A separate path parses single lines from a
 * stream, where the time may be left out.
 */
#include "Engine/ScriptRunner.h"

#include <gtest/gtest.h>

#include <sstream>

using Engine::ScriptRunner;

namespace {
// Each handler appends its command and the value as JSON, as in key"S". The handlers hold a
// reference to the log, so the log must outlive the runner.
ScriptRunner Runner(std::vector<std::string>& log) {
    ScriptRunner r;
    for (const char* c : {"key", "give", "stick"})
        r.On(c, [&log, c](const nlohmann::json& line) { log.push_back(c + line.at(c).dump()); });
    return r;
}
}  // namespace

TEST(ScriptRunnerTest, RunsLinesWhenDueInTimeThenFileOrder) {
    std::vector<std::string> log;
    ScriptRunner r = Runner(log);
    std::istringstream in(R"({"t": 1, "key": "S"}
{"t": 0.5, "give": {"coin": 5}}

{"t": 1, "stick": [1, 0], "for": 2}
)");
    std::string error;
    ASSERT_TRUE(r.Load(in, "s.jsonl", error)) << error;
    // Nothing is due at 0. A line is due once the time reaches its "t", equality included, so 0.5
    // runs the "give" line although it stands second in the file.
    r.RunDue(0.0);
    EXPECT_TRUE(log.empty());
    r.RunDue(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"give{\"coin\":5}"}));
    r.RunDue(1.0);
    // Three entries in total show that the earlier line did not run again. The two lines at 1 keep
    // their file order, and "for" is not mistaken for a command.
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "key\"S\"");
    EXPECT_EQ(log[2], "stick[1,0]");
    EXPECT_TRUE(r.Finished());
}

TEST(ScriptRunnerTest, BadLinesAreNamedByLineNumber) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"t\": 0, \"key\": \"S\"}\nnot json\n", "s.jsonl:2: not a JSON object"},
        {"{\"key\": \"S\"}\n", "s.jsonl:1: needs \"t\""},
        {"{\"t\": -1, \"key\": \"S\"}\n", "s.jsonl:1: needs \"t\""},
        {"{\"t\": 0, \"fly\": true}\n", "s.jsonl:1: unknown command \"fly\""},
        {"{\"t\": 0}\n", "s.jsonl:1: has no command"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> log;
        ScriptRunner r = Runner(log);
        std::istringstream in(c.text);
        std::string error;
        EXPECT_FALSE(r.Load(in, "s.jsonl", error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(ScriptRunnerTest, StreamLinesMayOmitTimeOrAdvance) {
    std::string error;
    auto a = ScriptRunner::ParseStreamLine(R"({"advance": 0.5})", error);
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(*a->advance, 0.5);
    auto k = ScriptRunner::ParseStreamLine(R"({"key": "S"})", error);
    ASSERT_TRUE(k);
    EXPECT_FALSE(k->t);
    // An empty line gives no result and no error, so a caller has to look at the error text to
    // tell it from a bad line.
    EXPECT_FALSE(ScriptRunner::ParseStreamLine("", error));
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(ScriptRunner::ParseStreamLine(R"({"advance": "x"})", error));
    EXPECT_FALSE(error.empty());
}
