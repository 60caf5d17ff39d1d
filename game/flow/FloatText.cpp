#include "flow/FloatText.h"

#include <algorithm>
#include "Engine/CharConv.h"
#include <cmath>

std::string FloatToText(float value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    char buffer[32];
    // to_chars in general form with a precision is printf's %g, without the locale.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    std::string text(buffer, result.ptr);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

std::optional<float> TextToFloat(std::string_view text) {
    // from_chars takes no leading '+'; the written form never has one, but an edited save may.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    float value = 0.f;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}
