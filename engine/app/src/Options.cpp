/*
 * Turns command-line arguments into settings and describes the same options as help text. Builder
 * functions make Option rows, each with a setter that checks the text and writes through a
 * reference to the caller's variable, so those variables must outlive the rows. ParseOptions
 * matches arguments to rows and calls their setters, while OptionsHelp and OptionsMarkdown print
 * the rows for a terminal and for a Markdown table. A row whose value text is empty is a switch:
 * the parser takes no argument for it and the printers show its name alone.
 */
#include "Engine/Options.h"

#include <algorithm>
#include <cctype>
#include "Engine/CharConv.h"
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace Engine {

// True only when the whole text is one number in range. from_chars stops at the first character it
// cannot use, so "12x" leaves ptr short of end and fails, though out already holds 12. Spaces and
// a leading '+' are refused too.
bool ReadWholeNumber(std::string_view text, long long& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ReadUnsigned(std::string_view text, std::uint64_t& out) {
    if (text.empty() || text.front() == '-') return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ReadNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    // Only the characters of a plain decimal number; the program never changes its locale
    // from "C", so strtod reads '.' as the decimal point.
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
              c == 'e' || c == 'E'))
            return false;
    // strtod needs a terminating zero, which a string_view does not promise.
    std::string copy(text);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    // The end test refuses leftovers, as in "1-2", and isfinite refuses overflow: "1e999" becomes
    // infinity. out is written even then, so callers use it only on true.
    return end == copy.c_str() + copy.size() && std::isfinite(out);
}

Option Switch(std::string name, std::string help, bool& target) {
    return {std::move(name), "", "", std::move(help), "", [&target](std::string_view) {
                target = true;
                return true;
            }};
}

Option Text(std::string name, std::string value, std::string help, std::string& target) {
    return {
        std::move(name), "", std::move(value), std::move(help), "", [&target](std::string_view v) {
            target = std::string(v);
            return true;
        }};
}

Option Choice(std::string name, std::string value, std::string help, std::string& target,
              std::vector<std::string> choices) {
    // Builds the list for the error message: three choices read "a, b or c", two read "a or b",
    // and one stands alone.
    std::string takes;
    for (std::size_t i = 0; i < choices.size(); ++i)
        takes += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
    return {std::move(name),
            "",
            std::move(value),
            std::move(help),
            std::move(takes),
            [&target, choices = std::move(choices)](std::string_view v) {
                if (std::find(choices.begin(), choices.end(), v) == choices.end()) return false;
                target = std::string(v);
                return true;
            }};
}

Option WholeNumber(std::string name, std::string value, std::string help, std::string takes,
                   std::optional<long long>& target, long long min, long long max) {
    return {std::move(name),
            "",
            std::move(value),
            std::move(help),
            std::move(takes),
            [&target, min, max](std::string_view v) {
                long long n;
                // n has no value until the read succeeds, so the range tests must come after it.
                // Both limits are themselves accepted, and a refused value leaves target as it
                // was.
                if (!ReadWholeNumber(v, n) || n < min || n > max) return false;
                target = n;
                return true;
            }};
}

Option Unsigned(std::string name, std::string value, std::string help, std::string takes,
                std::optional<std::uint64_t>& target) {
    return {std::move(name),
            "",
            std::move(value),
            std::move(help),
            std::move(takes),
            [&target](std::string_view v) {
                std::uint64_t n;
                if (!ReadUnsigned(v, n)) return false;
                target = n;
                return true;
            }};
}

namespace {
// Shared by both Number overloads: the store callback hides whether the target is a plain double
// or an optional one.
std::function<bool(std::string_view)> NumberSetter(std::function<void(double)> store, double min,
                                                   double max, bool minExclusive) {
    return [store = std::move(store), min, max, minExclusive](std::string_view v) {
        double d;
        // max is always allowed, min only without minExclusive: with min 0, "0" passes when
        // minExclusive is false and fails when it is true.
        if (!ReadNumber(v, d) || d > max || (minExclusive ? d <= min : d < min)) return false;
        store(d);
        return true;
    };
}

// Help without the Markdown marks.
std::string Plain(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '`') out += c;
    return out;
}

std::string Entry(const Option& row) {
    return row.value.empty() ? row.name : row.name + " " + row.value;
}
}  // namespace

Option Number(std::string name, std::string value, std::string help, std::string takes,
              std::optional<double>& target, double min, double max, bool minExclusive) {
    return {std::move(name),
            "",
            std::move(value),
            std::move(help),
            std::move(takes),
            NumberSetter([&target](double d) { target = d; }, min, max, minExclusive)};
}

Option Number(std::string name, std::string value, std::string help, std::string takes,
              double& target, double min, double max, bool minExclusive) {
    return {std::move(name),
            "",
            std::move(value),
            std::move(help),
            std::move(takes),
            NumberSetter([&target](double d) { target = d; }, min, max, minExclusive)};
}

// Returns an empty string on success, otherwise the message for the first bad argument. Arguments
// are applied as they are read, so those before the bad one have already changed their targets. An
// option given twice runs its setter twice, and the later value wins.
std::string ParseOptions(const std::vector<std::string>& args, const std::vector<Option>& rows) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const Option& o) {
            return o.name == arg || (!o.alias.empty() && o.alias == arg);
        });
        if (row == rows.end()) return "unknown option \"" + arg + "\"";
        if (row->value.empty()) {
            row->set({});
            continue;
        }
        if (i + 1 >= args.size()) return arg + " needs a value";
        // Takes the next argument whatever it looks like, so a negative number such as "-5" is
        // read as a value and not as an option. Moving i here keeps the loop from seeing it again.
        const std::string& v = args[++i];
        if (!row->set(v)) return row->name + " takes " + row->takes + " (got \"" + v + "\")";
    }
    return {};
}

std::string OptionsHelp(std::string_view program, const std::vector<Option>& rows) {
    constexpr std::size_t c_column = 24, c_width = 100;
    std::ostringstream s;
    s << "usage: " << program << " [options]\n";
    for (const Option& row : rows) {
        std::string line = "  " + Entry(row);
        if (!row.alias.empty()) line += ", " + row.alias;
        // Pads to the help column: a 10-character entry gets 14 spaces and a 23-character one gets
        // 1, both ending at 24. Longer entries still get one space, which pushes them past the
        // column for the test below.
        line += std::string(line.size() + 1 < c_column ? c_column - line.size() : 1, ' ');
        // An entry of 24 characters or more has a line to itself, and its help starts on the next
        // one.
        if (line.size() > c_column) {
            s << line << "\n";
            line = std::string(c_column, ' ');
        }
        std::istringstream words(Plain(row.help));
        std::string word;
        bool first = true;
        while (words >> word) {
            // Wraps before a word that would pass the width, counting the space in front of it.
            // The first word on a line is placed without this test, so an overlong word cannot
            // cause endless empty lines.
            if (!first && line.size() + 1 + word.size() > c_width) {
                s << line << "\n";
                line = std::string(c_column, ' ');
                first = true;
            }
            line += (first ? "" : " ") + word;
            first = false;
        }
        s << line << "\n";
    }
    return s.str();
}

std::string OptionsMarkdown(const std::vector<Option>& rows) {
    std::string s = "| option | meaning |\n|---|---|\n";
    for (const Option& row : rows) {
        s += "| `" + Entry(row) + "`";
        if (!row.alias.empty()) s += ", `" + row.alias + "`";
        std::string help;
        // A bare '|' would end the table cell, so it is escaped; backticks stay, since Markdown
        // renders them.
        for (char c : row.help)
            help += c == '|' ? std::string("\\|") : std::string(1, c);
        s += " | " + help + " |\n";
    }
    return s;
}

}  // namespace Engine
