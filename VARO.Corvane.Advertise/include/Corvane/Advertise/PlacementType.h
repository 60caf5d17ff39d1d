#pragma once
// The three kinds of ad placement.

#include <cstdint>

namespace Corvane::Advertise {

enum class PlacementType : std::int32_t { Banner = 0, Interstitial = 1, RewardedAd = 2 };

}  // namespace Corvane::Advertise
