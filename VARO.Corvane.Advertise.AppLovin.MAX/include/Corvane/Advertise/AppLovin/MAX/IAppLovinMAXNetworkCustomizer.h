#pragma once
// An optional hook for one ad network behind the mediation: told about start-up, options,
// consent and every request. None ships with the game.

#include "Corvane/Advertise/IAdEngine.h"

namespace Corvane::Advertise::AppLovin::MAX {

class IAppLovinMAXNetworkCustomizer {
public:
    virtual ~IAppLovinMAXNetworkCustomizer() = default;
    virtual void InitializeNetwork() = 0;
    virtual void RefreshConsent(Consent consent) = 0;
    virtual void HandleOptions(const AdOptions& options) = 0;
    virtual void CustomizeRequest(const std::string& placementID) = 0;
};

}  // namespace Corvane::Advertise::AppLovin::MAX
