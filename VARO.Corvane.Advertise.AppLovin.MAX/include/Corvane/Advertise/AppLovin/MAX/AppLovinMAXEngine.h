#pragma once
// The ad engine for the AppLovin MAX mediation service. The SDK key goes to the service in the
// constructor; StartEngine subscribes to the service's callbacks and asks it to initialise.
// Once the service says it is initialised: the global options are applied, the customizers
// hear InitializeNetwork and HandleOptions, the consent is refreshed, and the start callback
// hears true. The engine never reports false: a service that never starts leaves it closed.
//
// Requests: an interstitial or rewarded request records the placement's auto-cache flag and
// loads only when no ad is ready yet; after a close, an auto-cached placement loads its next
// ad. Load and show failures reach the facade as "Error: <code>"; a failed interstitial
// display is swallowed. Keywords and banner sizes are not passed on.

#include "Corvane/Advertise/AppLovin/MAX/IAppLovinMAXNetworkCustomizer.h"
#include "Corvane/Advertise/IAdEngine.h"
#include "Engine/Event.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Corvane::Advertise::AppLovin::MAX {

class AppLovinMAXEngine : public IAdEngine {
public:
    // Option keys of StartEngine.
    static constexpr const char* OptionTestDeviceIDs = "testDeviceIDs";                  // strings
    static constexpr const char* OptionApplicationMute = "applicationMute";              // bool
    static constexpr const char* OptionTagForCCPADoNotSell = "tagForCCPADoNotSell";      // bool
    static constexpr const char* OptionShowMediationDebugger = "showMediationDebugger";  // bool
    static constexpr const char* OptionTagForUnderAgeOfConsent = "tagForUnderAgeOfConsent";  // bool

    AppLovinMAXEngine(const std::string& sdkKey,
                      std::vector<std::shared_ptr<IAppLovinMAXNetworkCustomizer>> customizers = {});
    ~AppLovinMAXEngine() override;

    void StartEngine(Consent consent, const AdOptions& options,
                     std::function<void(bool)> onComplete) override;
    bool IsEngineAvailable(PlacementType type) const override;
    AdEvents& Events() override { return m_events; }

    void RequestBanner(const std::string& placementID, const PlacementSize& size,
                       const PlacementPosition& position, const Keywords* keywords) override;
    void ToggleBanner(const std::string& placementID, bool display) override;
    void ClearBanner(const std::string& placementID) override;

    void RequestInterstitial(const std::string& placementID, bool autocache,
                             const Keywords* keywords = nullptr) override;
    bool IsInterstitialReady(const std::string& placementID) const override;
    void ShowInterstitial(const std::string& placementID) override;

    void RequestRewardedAd(const std::string& placementID, bool autocache,
                           const Keywords* keywords = nullptr) override;
    bool IsRewardedAdReady(const std::string& placementID) const override;
    void ShowRewardedAd(const std::string& placementID) override;

    // Stores the consent and tells the service (Agree: consent given, Disagree: refused,
    // Unknown: nothing), then every customizer.
    void RefreshConsent(Consent consent);

    bool IsAutocached(const std::string& placementID) const {
        return _autocachedPlacementIDs.count(placementID) > 0;
    }

private:
    void OnSdkInitialized();
    void ApplyGlobalOptions();
    // Connects to the mediation client's events once; the connections go with the engine
    // (and do nothing when the client went first).
    void ListenToService();

    bool _engineReady = false;
    std::function<void(bool)> _startCompletion;
    Consent _consent = Consent::Unknown;
    AdOptions _options;
    std::set<std::string> _autocachedPlacementIDs;
    std::vector<std::shared_ptr<IAppLovinMAXNetworkCustomizer>> _customizers;
    AdEvents m_events;
    Engine::Connections m_serviceListeners;
};

}  // namespace Corvane::Advertise::AppLovin::MAX
