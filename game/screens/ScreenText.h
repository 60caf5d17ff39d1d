#pragma once
// The text of a string key in the current locale, for the screens' own labels.

#include <string>
#include <string_view>

std::string ScreenText(std::string_view key);
