#pragma once
// The facade's banner positions as the mediation service's position codes.

#include "Corvane/Advertise/PlacementPosition.h"

namespace Corvane::Advertise::AppLovin::MAX::Internal {

class AppLovinMAXEngineExtensions {
public:
    // The service's codes: 0 top left, 1 top centre, 2 top right, 3 centre, 6 bottom left,
    // 7 bottom centre, 8 bottom right (4 and 5, centre left and right, are never produced).
    // Custom, and any value out of the list, is bottom centre; the custom vector is not used.
    static int GetBannerPosition(PositionType type);
};

}  // namespace Corvane::Advertise::AppLovin::MAX::Internal
