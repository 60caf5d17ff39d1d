#pragma once
// The string file of one locale, a JSON object with one array of key-value records:
//
//   { "strings": [ { "key": "screen.loading", "value": "Loading" }, ... ] }
//
// Keys are unique within a file; order does not matter.

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::Localize::Internal {

struct StringReference {
    std::string key;
    std::string value;
};

struct StringCollection {
    std::vector<StringReference> strings;

    // Reads a parsed file. False, with `error` naming the JSON path ("/strings/3/value") and
    // what is wrong there, when it is not of the form above; `out` is then left as it was.
    static bool FromJson(const nlohmann::json& json, StringCollection& out, std::string& error);
};

// A locale's table: key to text.
using StringTable = std::map<std::string, std::string, std::less<>>;

// Reads a whole string file (`name` only names it in errors) into a table. False, with `error`
// saying what is wrong and where ("[Localizer] String file Localizations/French, /strings/3/key:
// the key 'a' is there twice."), when the text is not JSON, not of the form above, or has a key
// twice; `out` is then left as it was.
bool ReadStringFile(std::string_view text, const std::string& name, StringTable& out,
                    std::string& error);

}  // namespace Corvane::Localize::Internal
