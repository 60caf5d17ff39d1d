#pragma once
// What the scene editor overlays on the world while a level is designed; no effect on play.

#include "Engine/EnumNames.h"

#include <array>
#include <cstdint>

enum class DesignViewMode : std::int32_t { None = 0, Grid = 1, Prices = 2 };

template <>
struct Engine::EnumNames<DesignViewMode> {
    static constexpr std::array names{"None", "Grid", "Prices"};
};
