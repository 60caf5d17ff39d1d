#pragma once
// Floats as stored text: the general form with up to 7 significant digits, in the "C" locale
// whatever the process locale ("240", "12.5", "1.5E+07"), and the reading of that form back.

#include <optional>
#include <string>
#include <string_view>

// Writes a float as "%.7G" in the "C" locale does.
std::string FloatToText(float value);
// Reads a whole text as a float (decimal or exponent form, "C" locale); none otherwise.
std::optional<float> TextToFloat(std::string_view text);
