/*
 * Maps a trade number to one linear share, from which both size and pause are interpolated, so
 * they reach their limits together.
 */
#include "actions/TerraformActionParameters.h"

#include <algorithm>
#include <cmath>

float TerraformActionParameters::TradeProgress(int trade) const {
    // Full pace from the first trade; also avoids dividing by zero.
    if (MinIntervalTradesCount <= 0) return 1.f;
    return std::clamp(static_cast<float>(trade) / static_cast<float>(MinIntervalTradesCount), 0.f,
                      1.f);
}

int TerraformActionParameters::TradeQuantity(int trade) const {
    const float k = TradeProgress(trade);
    const float q =
        std::nearbyint(static_cast<float>(QuantityPerTrades.min) +
                       k * static_cast<float>(QuantityPerTrades.max - QuantityPerTrades.min));
    return std::max(1, static_cast<int>(q));
}

// With the defaults, trade 1 has share 0.2 and pauses 0.44 s.
float TerraformActionParameters::TradePause(int trade) const {
    const float k = TradeProgress(trade);
    return TerraformIntervalSpacing.min +
           (1.f - k) * (TerraformIntervalSpacing.max - TerraformIntervalSpacing.min);
}
