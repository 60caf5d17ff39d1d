/*
 * Defines the shared preset constants that the two headers declare, in one source file so that the
 * program has a single instance of each. A static object in another source file should not read
 * them in its own initialiser, because the order of initialisation across source files is not
 * fixed.
 */
#include "Corvane/Advertise/PlacementPosition.h"
#include "Corvane/Advertise/PlacementSize.h"

namespace Corvane::Advertise {

// Each holds just a preset; its custom vector keeps the zero default.
const PlacementPosition PlacementPosition::Top{PositionType::Top};
const PlacementPosition PlacementPosition::Bottom{PositionType::Bottom};
const PlacementPosition PlacementPosition::TopLeft{PositionType::TopLeft};
const PlacementPosition PlacementPosition::TopRight{PositionType::TopRight};
const PlacementPosition PlacementPosition::BottomLeft{PositionType::BottomLeft};
const PlacementPosition PlacementPosition::BottomRight{PositionType::BottomRight};
const PlacementPosition PlacementPosition::Center{PositionType::Center};

const PlacementSize PlacementSize::Banner{SizeType::Banner};
const PlacementSize PlacementSize::MediumRectangle{SizeType::MediumRectangle};
const PlacementSize PlacementSize::IABBanner{SizeType::IABBanner};
const PlacementSize PlacementSize::Leaderboard{SizeType::Leaderboard};
const PlacementSize PlacementSize::SmartBanner{SizeType::SmartBanner};
const PlacementSize PlacementSize::Skycrapper{SizeType::Skycrapper};
const PlacementSize PlacementSize::Adaptive{SizeType::Adaptive};

}  // namespace Corvane::Advertise
