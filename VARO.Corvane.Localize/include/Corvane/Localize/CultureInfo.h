#pragma once
// The number and date culture of a locale: its specific culture name ("en-US", "fr-FR") and the
// separators numbers are written with.

#include <string>
#include <string_view>

namespace Corvane::Localize {

struct CultureInfo {
    std::string Name;         // specific culture, "fr-FR"; empty for the invariant culture
    std::string EnglishName;  // the language's English name, "French"
    char NumberDecimalSeparator = '.';
    char NumberGroupSeparator = ',';

    bool IsInvariant() const { return Name.empty(); }
    bool operator==(const CultureInfo&) const = default;

    // The specific culture of the language whose English name is `englishName`; the invariant
    // culture when no known language has that name.
    static CultureInfo FromEnglishName(std::string_view englishName);
};

}  // namespace Corvane::Localize
