#pragma once
// The string file of one locale, a JSON object with one array of key-value records:
//
//   { "strings": [ { "key": "screen.loading", "value": "Loading" }, ... ] }
//
// Keys are unique within a file; order does not matter.

#include <nlohmann/json_fwd.hpp>

#include <string>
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

}  // namespace Corvane::Localize::Internal
