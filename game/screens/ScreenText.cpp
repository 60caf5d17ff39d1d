#include "screens/ScreenText.h"

#include <array>
#include <utility>

// The English texts of the keys the screens set from code.
std::string ScreenText(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> texts{{
        {"screen.loading", "Loading"},
        {"game.grange.full", "FULL"},
        {"hire.level", "Level "},
        {"hire.workers_hired", " workers hired"},
    }};
    for (const auto& [k, text] : texts)
        if (k == key) return std::string(text);
    return std::string(key);
}
