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
        const std::string at = "/strings/" + std::to_string(i);
        if (!entry.is_object()) {
            error = at + ": expected an object with \"key\" and \"value\"";
            return false;
        }
        StringReference ref;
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

}  // namespace Corvane::Localize::Internal
