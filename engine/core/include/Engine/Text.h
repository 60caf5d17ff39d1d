#pragma once
// Small text helpers with locale-independent results.

#include <string>
#include <string_view>

namespace Engine::Text {

// Lower-cases the ASCII letters only, whatever the locale.
std::string LowerAscii(std::string_view s);
// A float in the general form with up to 7 significant digits, exponent included when the
// form calls for it (C's "%.7G" in the "C" locale): 0.15 -> "0.15", 1e-07 -> "1E-07".
std::string FormatG7(double value);

}  // namespace Engine::Text
