/*
 * Checks that rich text markup is split into styled text runs and sprite runs, and that malformed
 * tags survive as plain text. Describe turns a run list into one string, so each case compares
 * text with text. The second test checks the same parsing through PlainText and a Label.
 */
#include "Engine/Label.h"
#include "Engine/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Runs written compactly: text as itself, a sprite as [N], a style change as {b}, {i} or
// {#RRGGBBAA} before the run it applies to.
std::string Describe(const std::vector<TextRun>& runs) {
    // Starts from white, regular text, so a first run with that style gets no mark.
    std::string out;
    Color color = Color::White();
    bool bold = false, italic = false;
    for (const TextRun& r : runs) {
        if (r.color != color) out += "{" + r.color.ToHex() + "}";
        if (r.bold != bold) out += r.bold ? "{b}" : "{/b}";
        if (r.italic != italic) out += r.italic ? "{i}" : "{/i}";
        color = r.color;
        bold = r.bold;
        italic = r.italic;
        // The quotes show where runs begin and end: 'xy' in one pair proves that a change of tags
        // without a change of style does not split the text.
        out += r.isSprite() ? "[" + std::to_string(r.sprite) + "]" : "'" + r.text + "'";
    }
    return out;
}

// Tags nest: closing the inner blue returns to red rather than white, and after two opening bold
// tags one closing tag leaves the text bold.
TEST(RichTextTest, SpriteTagsAndStylesBecomeRuns) {
    struct Case {
        const char* text;
        const char* runs;
    } cases[] = {
        {"120<sprite=0>", "'120'[0]"},
        {"<sprite=12>", "[12]"},
        {"a<sprite index=3>b", "'a'[3]'b'"},
        {"<SPRITE=2><sprite=\"4\">", "[2][4]"},
        {"x<sprite=x>", "'x<sprite=x>'"},  // not an index: kept as written
        {"<sprite=>", "'<sprite=>'"},
        {"<sprite=1234567890>", "'<sprite=1234567890>'"},
        {"a < b", "'a < b'"},
        {"x<y<sprite=1>", "'x<y'[1]"},  // a stray bracket swallows nothing
        {"no end <", "'no end <'"},
        {"<size=30>big", "'<size=30>big'"},
        {"<color=#FF0000>red</color> white", "{#FF0000FF}'red'{#FFFFFFFF}' white'"},
        {"<color=\"#00FF0080\">g", "{#00FF0080}'g'"},
        {"<color=red>r<color=blue>b</color>r", "{#FF0000FF}'r'{#0000FFFF}'b'{#FF0000FF}'r'"},
        {"<color=#GG0000>x", "'<color=#GG0000>x'"},
        {"<b>bold</b> <i>it</i>", "{b}'bold'{/b}' '{i}'it'"},
        {"<b><b>x</b>y</b>z", "{b}'xy'{/b}'z'"},
        {"</b></color>x", "'x'"},  // unmatched closing tags are dropped
        {"a<br>b", "'a\nb'"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(ParseRichText(c.text)), c.runs) << c.text;
}

TEST(RichTextTest, PlainTextAndLabels) {
    // Sprites leave nothing behind in plain text, not even a placeholder.
    EXPECT_EQ(PlainText("Cost: <b>120</b><sprite=0>"), "Cost: 120");

    Label label;
    label.SetText("50<sprite=0>");
    label.SetColor(Color::Black());
    const auto runs = label.Runs();
    // Must stop the test on failure, since the lines below index both runs.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].color, Color::Black());  // the label's colour is the base
    EXPECT_EQ(runs[1].sprite, 0);
    EXPECT_EQ(label.GetParsedText(), "50");

    // With markup off the tag is ordinary text, so a single run holds the string unchanged.
    label.SetRichText(false);
    ASSERT_EQ(label.Runs().size(), 1u);
    EXPECT_EQ(label.Runs()[0].text, "50<sprite=0>");
    EXPECT_EQ(label.GetParsedText(), "50<sprite=0>");
}

}  // namespace
