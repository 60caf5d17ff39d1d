/*
 * Guards and relays between the game and a single ad engine. Initialize connects the engine's
 * events to the facade's own, stores the engine and starts it; the completion then records whether
 * it is ready. Each request or query first passes IsAvailable, which combines that flag with the
 * engine's own answer. Reset undoes all of this and cuts off a start that is still pending.
 */
#include "Corvane/Advertise/Ads.h"

namespace Corvane::Advertise {

Ads& Ads::Instance() {
    // Built on the first call; the language guarantees a single construction even when threads
    // race for it.
    static Ads instance;
    return instance;
}

void Ads::Initialize(std::shared_ptr<IAdEngine> engine, Consent consent, const AdOptions& options,
                     std::function<void(bool)> onComplete) {
    // A null engine leaves the present engine and its relays untouched, and onComplete is not
    // called.
    if (!engine) return;
    // The facade relays this engine's events, and no longer an earlier engine's.
    m_engineEvents.Clear();
    AdEvents& e = engine->Events();
    // Inside each relay the unqualified name is the facade's inherited event, while e's is the
    // engine's. Game code subscribes to the facade, so its subscriptions outlast a change of
    // engine; only the relays are replaced. An event added to AdEvents needs a relay here and a
    // line in ClearAll.
    m_engineEvents += e.OnBannerAdLoaded.Connect([this] { OnBannerAdLoaded.Raise(); });
    m_engineEvents += e.OnBannerAdFailedToLoad.Connect(
        [this](const std::string& m) { OnBannerAdFailedToLoad.Raise(m); });
    m_engineEvents += e.OnBannerAdOpening.Connect([this] { OnBannerAdOpening.Raise(); });
    m_engineEvents += e.OnBannerAdClosed.Connect([this] { OnBannerAdClosed.Raise(); });
    m_engineEvents +=
        e.OnBannerAdLeavingApplication.Connect([this] { OnBannerAdLeavingApplication.Raise(); });
    m_engineEvents += e.OnInterstitialAdLoaded.Connect([this] { OnInterstitialAdLoaded.Raise(); });
    m_engineEvents += e.OnInterstitialAdFailedToLoad.Connect(
        [this](const std::string& m) { OnInterstitialAdFailedToLoad.Raise(m); });
    m_engineEvents +=
        e.OnInterstitialAdOpening.Connect([this] { OnInterstitialAdOpening.Raise(); });
    m_engineEvents += e.OnInterstitialAdClosed.Connect([this] { OnInterstitialAdClosed.Raise(); });
    m_engineEvents += e.OnInterstitialAdLeavingApplication.Connect(
        [this] { OnInterstitialAdLeavingApplication.Raise(); });
    m_engineEvents += e.OnRewardedAdLoaded.Connect([this] { OnRewardedAdLoaded.Raise(); });
    m_engineEvents += e.OnRewardedAdFailedToLoad.Connect(
        [this](const std::string& m) { OnRewardedAdFailedToLoad.Raise(m); });
    m_engineEvents += e.OnRewardedAdFailedToShow.Connect(
        [this](const std::string& m) { OnRewardedAdFailedToShow.Raise(m); });
    m_engineEvents += e.OnRewardedAdOpening.Connect([this] { OnRewardedAdOpening.Raise(); });
    m_engineEvents += e.OnRewardedAdUserRewarded.Connect(
        [this](const Reward& r) { OnRewardedAdUserRewarded.Raise(r); });
    m_engineEvents += e.OnRewardedAdClosed.Connect([this] { OnRewardedAdClosed.Raise(); });
    // Stored before the start because an engine may complete inside StartEngine, and the callback
    // must then find the engine in place. The reference e stays valid, as only the pointer moves.
    _engine = std::move(engine);

    // The completion may come long after this call. It holds the flag weakly, so that it does not
    // keep it alive and can tell that Reset has replaced it.
    std::weak_ptr<bool> alive = m_alive;
    _engine->StartEngine(consent, options, [this, alive, onComplete](bool ready) {
        if (alive.expired()) return;
        // Set before the caller's callback, so that a first ad request made from within onComplete
        // passes IsAvailable. A false result still reaches the caller but keeps the facade closed.
        _initialized = ready;
        if (onComplete) onComplete(ready);
    });
}

// The order matters: the null test protects the call at the end. Between Initialize and the
// completion the engine exists but _initialized is false, so requests made in that gap are dropped
// and not queued; callers should wait for onComplete.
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
    // A false answer can mean no engine, one not started yet, or simply no loaded ad; the caller
    // cannot tell these apart.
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

// Drops the game's subscribers as well as the relays, so anyone who still wants events must
// subscribe again, before or after the next Initialize.
void Ads::Reset() {
    ClearAll();
    m_engineEvents.Clear();
    _engine.reset();
    _initialized = false;
    *m_alive = false;
    // Replacing the flag destroys the old one, which expires the weak pointer in a completion
    // still pending: it then neither sets _initialized nor calls its onComplete. The new flag
    // serves the next Initialize.
    m_alive = std::make_shared<bool>(true);
}

}  // namespace Corvane::Advertise
