#pragma once
// How a ground tile gets unlocked.

#include "Engine/EnumNames.h"

#include <array>
#include <cstdint>

enum class GroundUnlockMode : std::int32_t {
    Free = 0,        // unlocked from the start, whatever its price
    Currency = 1,    // unlocked once its amount left is zero or less
    Rewarded = 2,    // as Currency
    GateKeeper = 3,  // never bought nor restored open; only a forced unlock opens it
};

template <>
struct Engine::EnumNames<GroundUnlockMode> {
    static constexpr std::array names{"Free", "Currency", "Rewarded", "GateKeeper"};
};
