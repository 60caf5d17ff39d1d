#pragma once
// Boot step: asks the advertising policy to load its first ads (banner, interstitial,
// rewarded) and completes at once, without waiting for any ad.

#include "flow/Operation.h"

class LoadFirstAds : public Operation {
public:
    ~LoadFirstAds() override;
    void Execute() override;
};
