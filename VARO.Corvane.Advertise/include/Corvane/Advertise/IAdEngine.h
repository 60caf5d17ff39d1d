#pragma once
// One ad mediation service behind the facade. Its sixteen events are gathered in AdEvents
// (subscribe and unsubscribe through each event); the facade relays every one of them.

#include "Corvane/Advertise/Consent.h"
#include "Corvane/Advertise/PlacementPosition.h"
#include "Corvane/Advertise/PlacementSize.h"
#include "Corvane/Advertise/PlacementType.h"
#include "Corvane/Advertise/Reward.h"
#include "Engine/Event.h"

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Corvane::Advertise {

// Options of StartEngine: keys the engine defines, values of the type each key expects.
using AdOptions = std::map<std::string, std::any>;
using Keywords = std::vector<std::string>;

struct AdEvents {
    Engine::Event<> OnBannerAdLoaded;
    Engine::Event<const std::string&> OnBannerAdFailedToLoad;
    Engine::Event<> OnBannerAdOpening;
    Engine::Event<> OnBannerAdClosed;
    Engine::Event<> OnBannerAdLeavingApplication;
    Engine::Event<> OnInterstitialAdLoaded;
    Engine::Event<const std::string&> OnInterstitialAdFailedToLoad;
    Engine::Event<> OnInterstitialAdOpening;
    Engine::Event<> OnInterstitialAdClosed;
    Engine::Event<> OnInterstitialAdLeavingApplication;
    Engine::Event<> OnRewardedAdLoaded;
    Engine::Event<const std::string&> OnRewardedAdFailedToLoad;
    Engine::Event<const std::string&> OnRewardedAdFailedToShow;
    Engine::Event<> OnRewardedAdOpening;
    Engine::Event<const Reward&> OnRewardedAdUserRewarded;
    Engine::Event<> OnRewardedAdClosed;

    // Drops every subscriber of the sixteen.
    void ClearAll() {
        OnBannerAdLoaded.Clear();
        OnBannerAdFailedToLoad.Clear();
        OnBannerAdOpening.Clear();
        OnBannerAdClosed.Clear();
        OnBannerAdLeavingApplication.Clear();
        OnInterstitialAdLoaded.Clear();
        OnInterstitialAdFailedToLoad.Clear();
        OnInterstitialAdOpening.Clear();
        OnInterstitialAdClosed.Clear();
        OnInterstitialAdLeavingApplication.Clear();
        OnRewardedAdLoaded.Clear();
        OnRewardedAdFailedToLoad.Clear();
        OnRewardedAdFailedToShow.Clear();
        OnRewardedAdOpening.Clear();
        OnRewardedAdUserRewarded.Clear();
        OnRewardedAdClosed.Clear();
    }
};

class IAdEngine {
public:
    virtual ~IAdEngine() = default;

    // Starts the service; onComplete hears true once the engine is ready.
    virtual void StartEngine(Consent consent, const AdOptions& options,
                             std::function<void(bool)> onComplete) = 0;
    // Whether the engine can serve that kind of placement.
    virtual bool IsEngineAvailable(PlacementType type) const = 0;
    // The sixteen events, in the facade's order.
    virtual AdEvents& Events() = 0;

    virtual void RequestBanner(const std::string& placementID, const PlacementSize& size,
                               const PlacementPosition& position, const Keywords* keywords) = 0;
    virtual void ToggleBanner(const std::string& placementID, bool display) = 0;
    virtual void ClearBanner(const std::string& placementID) = 0;

    virtual void RequestInterstitial(const std::string& placementID, bool autocache,
                                     const Keywords* keywords) = 0;
    virtual bool IsInterstitialReady(const std::string& placementID) const = 0;
    virtual void ShowInterstitial(const std::string& placementID) = 0;

    virtual void RequestRewardedAd(const std::string& placementID, bool autocache,
                                   const Keywords* keywords) = 0;
    virtual bool IsRewardedAdReady(const std::string& placementID) const = 0;
    virtual void ShowRewardedAd(const std::string& placementID) = 0;
};

}  // namespace Corvane::Advertise
