#pragma once
// Localizing a key where it is written: LocalizeExtensions::Localize("screen.loading").

#include "Corvane/Localize/Localizer.h"

#include <string>
#include <string_view>

namespace Corvane::Localize::LocalizeExtensions {

// The text of a key in the current locale; Localizer::Localize(key).
inline std::string Localize(std::string_view key) {
    return Localizer::Localize(key);
}

}  // namespace Corvane::Localize::LocalizeExtensions
