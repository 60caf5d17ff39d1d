/*
 * Turns the text of a string file into a lookup table in two steps: FromJson checks the shape and
 * copies the records, then ReadStringFile moves them into a map and refuses repeated keys. Both
 * fill a local result and hand it over only at the end. FromJson reports a bare JSON path and
 * reason, which ReadStringFile wraps with the file's name.
 */
#include "Corvane/Localize/Internal/StringCollection.h"

#include <nlohmann/json.hpp>

namespace Corvane::Localize::Internal {

bool StringCollection::FromJson(const nlohmann::json& json, StringCollection& out,
                                std::string& error) {
    if (!json.is_object()) {
        error = "/: expected an object with a \"strings\" array";
        return false;
    }
    const auto it = json.find("strings");
    if (it == json.end() || !it->is_array()) {
        error = "/strings: expected an array";
        return false;
    }
    StringCollection read;
    read.strings.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
        const nlohmann::json& entry = (*it)[i];
        // Indexes count from zero, so a fault in the third record is reported at /strings/2.
        const std::string at = "/strings/" + std::to_string(i);
        if (!entry.is_object()) {
            error = at + ": expected an object with \"key\" and \"value\"";
            return false;
        }
        StringReference ref;
        // The key is checked first, so a record lacking both members is reported for its key;
        // other members are ignored.
        for (const char* member : {"key", "value"}) {
            const auto m = entry.find(member);
            if (m == entry.end() || !m->is_string()) {
                error = at + "/" + member + ": expected a string";
                return false;
            }
            (std::string_view(member) == "key" ? ref.key : ref.value) = m->get<std::string>();
        }
        read.strings.push_back(std::move(ref));
    }
    out = std::move(read);
    return true;
}

bool ReadStringFile(std::string_view text, const std::string& name, StringTable& out,
                    std::string& error) {
    // The last argument turns parse exceptions off: bad JSON comes back as a discarded value
    // instead.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = "[Localizer] String file " + name + " is not valid JSON.";
        return false;
    }
    StringCollection collection;
    std::string where;
    if (!StringCollection::FromJson(json, collection, where)) {
        error = "[Localizer] String file " + name + ", " + where + ".";
        return false;
    }
    // Built aside and swapped in, so a failed read leaves the table as it was.
    StringTable table;
    // With the keys a, b, a the third insert fails and the error points at /strings/2/key.
    for (std::size_t i = 0; i < collection.strings.size(); ++i) {
        auto& ref = collection.strings[i];
        // try_emplace leaves its arguments alone when the key is taken.
        if (!table.try_emplace(std::move(ref.key), std::move(ref.value)).second) {
            error = "[Localizer] String file " + name + ", /strings/" + std::to_string(i) +
                    "/key: the key '" + collection.strings[i].key + "' is there twice.";
            return false;
        }
    }
    out = std::move(table);
    return true;
}

}  // namespace Corvane::Localize::Internal
