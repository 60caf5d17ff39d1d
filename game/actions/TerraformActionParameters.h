#pragma once
// Parameters of the terraform action, "ActionParameters/TerraformParameters". Trades grow from
// QuantityPerTrades.min to .max coins and their pauses shrink from TerraformIntervalSpacing.max
// to .min over the first MinIntervalTradesCount trades.

#include "Varo/Types/MinMaxFloat.h"
#include "Varo/Types/MinMaxInt.h"
#include "characters/ActionParameters.h"

class TerraformActionParameters : public ActionParameters {
public:
    float StartTerraformDelay = 0.5f;  // seconds before the first trade
    Varo::Types::MinMaxFloat TerraformIntervalSpacing{0.2f, 0.5f};  // seconds after a trade
    int MinIntervalTradesCount = 5;
    Varo::Types::MinMaxInt QuantityPerTrades{1, 10};  // coins per trade

    template <class V>
    void Visit(V& v) {
        ActionParameters::Visit(v);
        v("StartTerraformDelay", StartTerraformDelay);
        v("TerraformIntervalSpacing", TerraformIntervalSpacing);
        v("MinIntervalTradesCount", MinIntervalTradesCount);
        v("QuantityPerTrades", QuantityPerTrades);
    }

    // The n-th trade of a run (from 1): its size before the caps, and the pause after it.
    int TradeQuantity(int trade) const;
    float TradePause(int trade) const;
    // The share of the way to the fastest trades, 0 to 1.
    float TradeProgress(int trade) const;
};
