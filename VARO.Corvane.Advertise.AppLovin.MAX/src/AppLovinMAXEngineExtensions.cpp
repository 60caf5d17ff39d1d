/*
 * Translates banner presets into the integer codes that RequestBanner hands to the mediation
 * client.
 */
#include "Corvane/Advertise/AppLovin/MAX/Internal/AppLovinMAXEngineExtensions.h"

namespace Corvane::Advertise::AppLovin::MAX::Internal {

int AppLovinMAXEngineExtensions::GetBannerPosition(PositionType type) {
    // The two numberings differ, so a cast would not do: TopLeft is 2 in PositionType but 0 for
    // the service.
    switch (type) {
        case PositionType::Top:
            return 1;
        case PositionType::Bottom:
            return 7;
        case PositionType::TopLeft:
            return 0;
        case PositionType::TopRight:
            return 2;
        case PositionType::BottomLeft:
            return 6;
        case PositionType::BottomRight:
            return 8;
        case PositionType::Center:
            return 3;
        case PositionType::Custom:
            break;
    }
    return 7;
}

}  // namespace Corvane::Advertise::AppLovin::MAX::Internal
