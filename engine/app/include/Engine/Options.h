#pragma once
// A command line read against a table of options. Each row names an option, what value it
// takes (with its range) and a line of help; the same rows parse the arguments, print the
// usage and write the Markdown table of the documentation, so the three cannot drift apart.
// Parsing is strict: an unknown option, a missing value or a value outside what the row takes
// is an error with a message ("--count takes a whole number from 1 to 9 (got
// \"0\")"). A program declares its own rows, bound to the fields they fill.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct Option {
    std::string name;   // "--count"
    std::string alias;  // another spelling ("-h"), or empty
    // The value's placeholder in the help ("N"); empty for a switch, which takes no value.
    std::string value;
    std::string help;  // one paragraph; `code` in backticks (kept in Markdown, dropped in --help)
    // What the value must be, for the error ("a whole number from 1 to 9").
    std::string takes;
    // Reads and stores the value (a switch gets an empty one); false when it is not what the
    // row takes.
    std::function<bool(std::string_view)> set;
};

// Rows of the usual kinds, bound to the field they fill. Ranges are inclusive unless said.
Option Switch(std::string name, std::string help, bool& target);
Option Text(std::string name, std::string value, std::string help, std::string& target);
Option Choice(std::string name, std::string value, std::string help, std::string& target,
              std::vector<std::string> choices);
Option WholeNumber(std::string name, std::string value, std::string help, std::string takes,
                   std::optional<long long>& target, long long min, long long max);
Option Unsigned(std::string name, std::string value, std::string help, std::string takes,
                std::optional<std::uint64_t>& target);
// A decimal number from min to max; above min only when minExclusive.
Option Number(std::string name, std::string value, std::string help, std::string takes,
              std::optional<double>& target, double min, double max, bool minExclusive = false);
Option Number(std::string name, std::string value, std::string help, std::string takes,
              double& target, double min, double max, bool minExclusive = false);

// The readers the rows use, for rows of a program's own kinds.
bool ReadWholeNumber(std::string_view text, long long& out);
bool ReadUnsigned(std::string_view text, std::uint64_t& out);
// A plain decimal number ("0.5", "-1", "2e3"), finite.
bool ReadNumber(std::string_view text, double& out);

// Reads args (without the program's name) into the rows' fields; the error, or empty.
std::string ParseOptions(const std::vector<std::string>& args, const std::vector<Option>& rows);

// The usage text: "usage: PROGRAM [options]", then one entry a row, its help wrapped.
std::string OptionsHelp(std::string_view program, const std::vector<Option>& rows);
// The rows as a Markdown table ("| option | meaning |"), one line a row.
std::string OptionsMarkdown(const std::vector<Option>& rows);

}  // namespace Engine
