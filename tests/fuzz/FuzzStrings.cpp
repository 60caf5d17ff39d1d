// A locale's string file as the localizer reads it: a bad file is refused with a message and
// leaves the table as it was, never a crash; a good one gives exactly its records, each key
// once with its text.

#include "Corvane/Localize/Internal/StringCollection.h"
#include "FuzzInput.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Corvane::Localize::Internal;
    const std::string text = Fuzz::Text(data, size);
    const StringTable before{{"screen.loading", "Loading"}};
    StringTable table = before;
    std::string error;
    if (!ReadStringFile(text, "Localizations/Fuzz", table, error)) {
        if (error.empty() || table != before) std::abort();
        return 0;
    }
    if (!error.empty()) std::abort();
    // Accepted: the text is a "strings" array of key-value records with unique keys.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    const nlohmann::json& strings = json.at("strings");
    if (table.size() != strings.size()) std::abort();
    for (const nlohmann::json& record : strings) {
        const auto it = table.find(record.at("key").get<std::string>());
        if (it == table.end() || it->second != record.at("value").get<std::string>()) std::abort();
    }
    return 0;
}
