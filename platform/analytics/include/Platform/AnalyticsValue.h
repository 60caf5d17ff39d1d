#pragma once
// A parameter value as the analytics clients take it.

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Platform {

using AnalyticsClientValue = std::variant<std::string, long long, double, bool>;
// Parameters in the order they were given.
using AnalyticsClientParameters = std::vector<std::pair<std::string, AnalyticsClientValue>>;

inline nlohmann::ordered_json ToJson(const AnalyticsClientValue& value) {
    return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value);
}

inline nlohmann::ordered_json ToJson(const AnalyticsClientParameters& parameters) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, value] : parameters)
        out[name] = ToJson(value);
    return out;
}

}  // namespace Platform
