#pragma once
// What a hold move and a hold stop report for the finger's current position.

#include "Engine/EnumNames.h"

#include <array>
#include <cstdint>

namespace Varo::Inputs {

enum class HoldType : std::int32_t {
    ScreenPosition = 0,     // the position itself
    DeltaFromStart = 1,     // the travel since the press
    DeltaFromPrevious = 2,  // the travel since the previous handled frame
    VirtualStick = 3,       // the stick deflection, each axis -1..1
};

}  // namespace Varo::Inputs

template <>
struct Engine::EnumNames<Varo::Inputs::HoldType> {
    static constexpr std::array names{"ScreenPosition", "DeltaFromStart", "DeltaFromPrevious",
                                      "VirtualStick"};
};
