#include "flow/RemoteConfigManager.h"

#include "flow/FloatText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 14).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::optional<int> TextToInt(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

int TruncateToInt(float value) {
    // 2^31: the smallest float above int's range (int's largest value is not a float).
    constexpr float kIntRangeEnd = -static_cast<float>(std::numeric_limits<int>::min());
    if (std::isnan(value)) return 0;
    if (value >= kIntRangeEnd) return std::numeric_limits<int>::max();
    if (value <= -kIntRangeEnd) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

void RemoteConfigManager::SetDefaultValue(RemoteConfigDefaultsTable defaultValues) {
    m_defaultValues = std::move(defaultValues);
}

const RemoteConfigValue* RemoteConfigManager::Find(std::string_view key) const {
    auto it = m_defaultValues.find(key);
    return it == m_defaultValues.end() ? nullptr : &it->second;
}

std::string RemoteConfigManager::GetStringValue(std::string_view key) const {
    const RemoteConfigValue* value = Find(key);
    if (!value) return {};
    return std::visit(Overloaded{
                          [](float f) { return FloatToText(f); },
                          [](int i) { return std::to_string(i); },
                          [](bool b) { return std::string(b ? "true" : "false"); },
                          [](const std::string& s) { return s; },
                      },
                      *value);
}

bool RemoteConfigManager::GetBoolValue(std::string_view key) const {
    const RemoteConfigValue* value = Find(key);
    if (!value) return false;
    return std::visit(Overloaded{
                          [](float f) { return f != 0.f; },
                          [](int i) { return i != 0; },
                          [](bool b) { return b; },
                          [](const std::string& s) { return s == "true" || s == "1"; },
                      },
                      *value);
}

int RemoteConfigManager::GetIntValue(std::string_view key) const {
    const RemoteConfigValue* value = Find(key);
    if (!value) return 0;
    return std::visit(Overloaded{
                          [](float f) { return TruncateToInt(f); },
                          [](int i) { return i; },
                          [](bool b) { return b ? 1 : 0; },
                          [](const std::string& s) { return TextToInt(s).value_or(0); },
                      },
                      *value);
}

float RemoteConfigManager::GetFloatValue(std::string_view key) const {
    const RemoteConfigValue* value = Find(key);
    if (!value) return 0.f;
    return std::visit(Overloaded{
                          [](float f) { return f; },
                          [](int i) { return static_cast<float>(i); },
                          [](bool b) { return b ? 1.f : 0.f; },
                          [](const std::string& s) { return TextToFloat(s).value_or(0.f); },
                      },
                      *value);
}
