/*
 * Relays between the game and a single engine: requests go down through the IsAvailable gate,
 * events come up through listeners that Initialize places on the engine. Nothing passes the gate
 * until the engine's start callback has set _initialized, which may happen well after Initialize
 * returns. Reset closes the gate again and makes a start callback still under way harmless by
 * replacing the m_alive token.
 */
#include "Corvane/Advertise/Ads.h"

namespace Corvane::Advertise {

// Created on the first call and kept until the process ends, which is what lets the relays capture
// a plain this.
Ads& Ads::Instance() {
    static Ads instance;
    return instance;
}

void Ads::Initialize(std::shared_ptr<IAdEngine> engine, Consent consent, const AdOptions& options,
                     std::function<void(bool)> onComplete) {
    // Without an engine nothing changes and onComplete is not called; an engine registered earlier
    // stays.
    if (!engine) return;
    AdEvents& e = engine->Events();
    e.OnBannerAdLoaded.Subscribe([this] { OnBannerAdLoaded.Raise(); });
    e.OnBannerAdFailedToLoad.Subscribe(
        [this](const std::string& m) { OnBannerAdFailedToLoad.Raise(m); });
    e.OnBannerAdOpening.Subscribe([this] { OnBannerAdOpening.Raise(); });
    e.OnBannerAdClosed.Subscribe([this] { OnBannerAdClosed.Raise(); });
    e.OnBannerAdLeavingApplication.Subscribe([this] { OnBannerAdLeavingApplication.Raise(); });
    e.OnInterstitialAdLoaded.Subscribe([this] { OnInterstitialAdLoaded.Raise(); });
    e.OnInterstitialAdFailedToLoad.Subscribe(
        [this](const std::string& m) { OnInterstitialAdFailedToLoad.Raise(m); });
    e.OnInterstitialAdOpening.Subscribe([this] { OnInterstitialAdOpening.Raise(); });
    e.OnInterstitialAdClosed.Subscribe([this] { OnInterstitialAdClosed.Raise(); });
    e.OnInterstitialAdLeavingApplication.Subscribe(
        [this] { OnInterstitialAdLeavingApplication.Raise(); });
    e.OnRewardedAdLoaded.Subscribe([this] { OnRewardedAdLoaded.Raise(); });
    e.OnRewardedAdFailedToLoad.Subscribe(
        [this](const std::string& m) { OnRewardedAdFailedToLoad.Raise(m); });
    e.OnRewardedAdFailedToShow.Subscribe(
        [this](const std::string& m) { OnRewardedAdFailedToShow.Raise(m); });
    e.OnRewardedAdOpening.Subscribe([this] { OnRewardedAdOpening.Raise(); });
    e.OnRewardedAdUserRewarded.Subscribe(
        [this](const Reward& r) { OnRewardedAdUserRewarded.Raise(r); });
    e.OnRewardedAdClosed.Subscribe([this] { OnRewardedAdClosed.Raise(); });
    // Stored before StartEngine, so an engine that answers inside that call can already be used
    // from onComplete. The relays come earlier still, so events raised during the start are not
    // missed.
    _engine = std::move(engine);

    // The callback holds only a weak token: if Reset runs before the engine answers, the token has
    // expired and the late answer cannot mark the facade as initialised.
    std::weak_ptr<bool> alive = m_alive;
    _engine->StartEngine(consent, options, [this, alive, onComplete](bool ready) {
        if (alive.expired()) return;
        // Set before onComplete, so the game can request its first ad from within that callback.
        _initialized = ready;
        if (onComplete) onComplete(ready);
    });
}

// The order matters: the null check guards the engine call, and callers use _engine without a
// check of their own once this is true.
bool Ads::IsAvailable(PlacementType type) const {
    return _engine && _initialized && _engine->IsEngineAvailable(type);
}

void Ads::RequestBanner(const std::string& placementID, const PlacementSize& size,
                        const PlacementPosition& position, const Keywords* keywords) {
    if (IsAvailable(PlacementType::Banner))
        _engine->RequestBanner(placementID, size, position, keywords);
}

void Ads::ToggleBanner(const std::string& placementID, bool display) {
    if (IsAvailable(PlacementType::Banner)) _engine->ToggleBanner(placementID, display);
}

void Ads::ClearBanner(const std::string& placementID) {
    if (IsAvailable(PlacementType::Banner)) _engine->ClearBanner(placementID);
}

void Ads::RequestInterstitial(const std::string& placementID, bool autocache,
                              const Keywords* keywords) {
    if (IsAvailable(PlacementType::Interstitial))
        _engine->RequestInterstitial(placementID, autocache, keywords);
}

bool Ads::IsInterstitialReady(const std::string& placementID) const {
    return IsAvailable(PlacementType::Interstitial) && _engine->IsInterstitialReady(placementID);
}

void Ads::ShowInterstitial(const std::string& placementID) {
    if (IsAvailable(PlacementType::Interstitial)) _engine->ShowInterstitial(placementID);
}

void Ads::RequestRewardedAd(const std::string& placementID, bool autocache,
                            const Keywords* keywords) {
    if (IsAvailable(PlacementType::RewardedAd))
        _engine->RequestRewardedAd(placementID, autocache, keywords);
}

bool Ads::IsRewardedAdReady(const std::string& placementID) const {
    return IsAvailable(PlacementType::RewardedAd) && _engine->IsRewardedAdReady(placementID);
}

void Ads::ShowRewardedAd(const std::string& placementID) {
    if (IsAvailable(PlacementType::RewardedAd)) _engine->ShowRewardedAd(placementID);
}

// Clears the facade's own subscribers, not the engine's listeners.
void Ads::Reset() {
    ClearAll();
    _engine.reset();
    _initialized = false;
    *m_alive = false;
    // Dropping the old token, not the false written to it, is what expires the weak copies; the
    // new one serves the next Initialize.
    m_alive = std::make_shared<bool>(true);
}

}  // namespace Corvane::Advertise
