/*
 * Turns marked-up text into styled runs in one pass from left to right. ParseRichText finds the
 * brackets and feeds a Parser, whose Tag changes the open styles or adds a sprite, and whose Text
 * adds characters in the style open at that moment. PlainText goes through the same parse, so both
 * agree on what counts as a tag.
 */
#include "Engine/RichText.h"

#include "Engine/Text.h"

#include <optional>

namespace Engine {

namespace {

using Text::LowerAscii;

std::string_view Unquote(std::string_view v) {
    // The size check keeps a lone quote from serving as both ends, which would also wrap the
    // length below zero.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::optional<Color> ParseColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') return Color::FromHex(value);
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr Named kNamed[] = {
        {"red", {1, 0, 0, 1}},       {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},      {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},     {"yellow", {1, 1, 0, 1}},
        {"orange", {1, 0.5f, 0, 1}}, {"purple", {0.63f, 0.125f, 0.94f, 1}},
    };
    for (const Named& n : kNamed)
        if (n.name == value) return n.color;
    return std::nullopt;
}

// A sprite index: 1 to 9 decimal digits.
std::optional<int> ParseIndex(std::string_view v) {
    // Nine digits at most keep the sum within a 32-bit int, as 999999999 is below 2147483647.
    if (v.empty() || v.size() > 9) return std::nullopt;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Holds the open styles and the runs so far. Calls must follow the order of the source text, and
// Take comes last because it moves the runs out.
class Parser {
public:
    explicit Parser(const Color& base) : m_base(base) {}

    void Text(std::string_view s) {
        if (s.empty()) return;
        TextRun run = Style();
        // Text of an unchanged style extends the last run, so a literal bracket does not split it;
        // a sprite run is never extended, as its text must stay empty.
        if (!m_runs.empty() && !m_runs.back().isSprite()) {
            TextRun& last = m_runs.back();
            if (last.color == run.color && last.bold == run.bold && last.italic == run.italic) {
                last.text.append(s);
                return;
            }
        }
        run.text.assign(s);
        m_runs.push_back(std::move(run));
    }

    // Applies a tag (the text between the brackets); false when it is not one we read.
    bool Tag(std::string_view raw) {
        // Lowering the whole tag lowers its value too, so colour names match in any case.
        const std::string tag = LowerAscii(raw);
        if (tag == "b" || tag == "i") {
            ++(tag == "b" ? m_bold : m_italic);
            return true;
        }
        if (tag == "/b" || tag == "/i") {
            int& depth = tag == "/b" ? m_bold : m_italic;
            // Nested tags are counted, and stopping at zero keeps a stray closing tag from
            // cancelling a later opening one.
            if (depth > 0) --depth;
            return true;
        }
        if (tag == "br") {
            Text("\n");
            return true;
        }
        if (tag == "/color") {
            if (!m_colors.empty()) m_colors.pop_back();
            return true;
        }
        std::string_view t(tag);
        if (t.starts_with("color=")) {
            auto c = ParseColor(Unquote(t.substr(6)));
            if (!c) return false;
            m_colors.push_back(*c);
            return true;
        }
        if (t.starts_with("sprite")) {
            std::string_view rest = t.substr(6);
            if (rest.starts_with("=")) {
                rest.remove_prefix(1);
            } else if (rest.starts_with(" index=")) {
                rest.remove_prefix(7);
            } else {
                return false;
            }
            auto index = ParseIndex(Unquote(rest));
            if (!index) return false;
            TextRun run = Style();
            run.sprite = *index;
            m_runs.push_back(std::move(run));
            return true;
        }
        return false;
    }

    std::vector<TextRun> Take() { return std::move(m_runs); }

private:
    TextRun Style() const {
        TextRun r;
        // The innermost open colour wins; closing it brings back the one around it, or the base
        // colour.
        r.color = m_colors.empty() ? m_base : m_colors.back();
        r.bold = m_bold > 0;
        r.italic = m_italic > 0;
        return r;
    }

    Color m_base;
    std::vector<Color> m_colors;
    int m_bold = 0;
    int m_italic = 0;
    std::vector<TextRun> m_runs;
};

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor) {
    Parser p(baseColor);
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            // Without a further bracket, find returns npos, which min turns into the end of the
            // text.
            const std::size_t next = std::min(text.find('<', i), text.size());
            p.Text(text.substr(i, next - i));
            i = next;
            continue;
        }
        const std::size_t close = text.find('>', i + 1);
        const std::size_t reopen = text.find('<', i + 1);
        // A second '<' before the '>' makes the first one plain text, so a stray bracket cannot
        // swallow the real tag after it. When no second one exists, reopen is npos, which is
        // greater than any close found.
        if (close != std::string_view::npos && reopen > close &&
            p.Tag(text.substr(i + 1, close - i - 1))) {
            i = close + 1;
            continue;
        }
        // Only the bracket itself is taken as text; scanning resumes right after it, so the rest
        // is still searched for tags.
        p.Text("<");
        ++i;
    }
    return p.Take();
}

std::string PlainText(std::string_view text) {
    std::string out;
    // Sprite runs have empty text and add nothing, while a br tag still yields its newline.
    for (const TextRun& run : ParseRichText(text))
        out += run.text;
    return out;
}

}  // namespace Engine
