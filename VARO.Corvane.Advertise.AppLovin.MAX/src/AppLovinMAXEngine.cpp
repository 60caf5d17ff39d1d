/*
 * Turns the mediation service's callbacks into the facade's ad events and the facade's requests
 * into service calls. StartEngine stores consent and options, connects the callbacks, then
 * triggers the service's initialisation; the callback that follows applies what was stored and
 * opens the engine. Requests go straight to the service, which holds the loaded ads, so readiness
 * is asked of it each time and not kept here. The set of auto-cached placements links a request to
 * the later hidden callback, which uses it to decide on a reload.
 */
#include "Corvane/Advertise/AppLovin/MAX/AppLovinMAXEngine.h"

#include "Corvane/Advertise/AppLovin/MAX/Internal/AppLovinMAXEngineExtensions.h"
#include "Platform/AdMediationClient.h"

namespace Corvane::Advertise::AppLovin::MAX {

namespace {

Platform::AdMediationClient& Service() {
    return Platform::AdMediationClient::Current();
}

// The failure callbacks carry a number while the facade's failure events carry text, so code -5
// reaches subscribers as "Error: -5".
std::string ErrorText(int code) {
    return "Error: " + std::to_string(code);
}

// Finds an option only when the key exists and the stored type is exactly T, as the pointer form
// of any_cast gives null on a mismatch instead of throwing. An int 1 stored under
// "applicationMute" therefore counts as absent, and the mute state is left alone. The pointer
// refers into the map and holds only as long as that entry stays.
template <class T>
const T* OptionOf(const AdOptions& options, const char* key) {
    auto it = options.find(key);
    if (it == options.end()) return nullptr;
    return std::any_cast<T>(&it->second);
}

}  // namespace

AppLovinMAXEngine::AppLovinMAXEngine(
    const std::string& sdkKey,
    std::vector<std::shared_ptr<IAppLovinMAXNetworkCustomizer>> customizers)
    : _customizers(std::move(customizers)) {
    // The key is handed over here, ahead of InitializeSdk, which only StartEngine calls.
    Service().SetSdkKey(sdkKey);
}

// Members are destroyed in reverse order of declaration, so m_serviceListeners goes first, while
// the events and the placement set that its callbacks use still exist. Keep it the last member.
AppLovinMAXEngine::~AppLovinMAXEngine() = default;

void AppLovinMAXEngine::ListenToService() {
    Platform::AdMediationClient& s = Service();
    // Every connection must pass through this helper: the callbacks capture this, and
    // m_serviceListeners is what ties their lifetime to the engine's.
    auto keep = [this](auto& event, auto fn) {
        m_serviceListeners += event.Connect(std::move(fn));
    };
    keep(s.OnSdkInitialized, [this] { OnSdkInitialized(); });
    keep(s.OnBannerLoaded, [this](const std::string&) { m_events.OnBannerAdLoaded.Raise(); });
    keep(s.OnBannerLoadFailed, [this](const std::string&, int code) {
        m_events.OnBannerAdFailedToLoad.Raise(ErrorText(code));
    });
    keep(s.OnBannerClicked, [this](const std::string&) { m_events.OnBannerAdOpening.Raise(); });
    keep(s.OnInterstitialLoaded,
         [this](const std::string&) { m_events.OnInterstitialAdLoaded.Raise(); });
    keep(s.OnInterstitialLoadFailed, [this](const std::string&, int code) {
        m_events.OnInterstitialAdFailedToLoad.Raise(ErrorText(code));
    });
    keep(s.OnInterstitialDisplayed,
         [this](const std::string&) { m_events.OnInterstitialAdOpening.Raise(); });
    // The closed event is raised before the flag is looked up, so a subscriber that requests this
    // placement with autocache false while handling it also stops the automatic reload. Passing
    // true to the request keeps the flag set for the next close.
    keep(s.OnInterstitialHidden, [this](const std::string& unit) {
        m_events.OnInterstitialAdClosed.Raise();
        if (IsAutocached(unit)) RequestInterstitial(unit, true);
    });
    keep(s.OnRewardedLoaded, [this](const std::string&) { m_events.OnRewardedAdLoaded.Raise(); });
    keep(s.OnRewardedLoadFailed, [this](const std::string&, int code) {
        m_events.OnRewardedAdFailedToLoad.Raise(ErrorText(code));
    });
    keep(s.OnRewardedDisplayFailed, [this](const std::string&, int code) {
        m_events.OnRewardedAdFailedToShow.Raise(ErrorText(code));
    });
    keep(s.OnRewardedDisplayed,
         [this](const std::string&) { m_events.OnRewardedAdOpening.Raise(); });
    // The service gives label then whole amount, while Reward takes amount then label: ("coins",
    // 10) becomes Reward(10.0, "coins").
    keep(s.OnRewardedReceivedReward,
         [this](const std::string&, const std::string& label, int amount) {
             m_events.OnRewardedAdUserRewarded.Raise(Reward(static_cast<double>(amount), label));
         });
    keep(s.OnRewardedHidden, [this](const std::string& unit) {
        m_events.OnRewardedAdClosed.Raise();
        if (IsAutocached(unit)) RequestRewardedAd(unit, true);
    });
}

void AppLovinMAXEngine::StartEngine(Consent consent, const AdOptions& options,
                                    std::function<void(bool)> onComplete) {
    _consent = consent;
    _options = options;
    _startCompletion = std::move(onComplete);
    // Connected before InitializeSdk so that the initialised callback cannot be missed, and only
    // while the list is empty, since a second start would otherwise raise every event twice.
    if (m_serviceListeners.empty()) ListenToService();
    Service().InitializeSdk();
}

// Runs when the service reports itself initialised, using the consent and options StartEngine
// stored. Customizers finish InitializeNetwork, all of them, before the first one gets options,
// and they hear the consent last.
void AppLovinMAXEngine::OnSdkInitialized() {
    ApplyGlobalOptions();
    for (auto& c : _customizers)
        c->InitializeNetwork();
    for (auto& c : _customizers)
        c->HandleOptions(_options);
    RefreshConsent(_consent);
    // Set before the completion runs, so that a request made from inside the start callback
    // already finds IsEngineAvailable true.
    _engineReady = true;
    if (_startCompletion) _startCompletion(true);
}

// An option that is absent or of another type makes no call, leaving the service's own setting in
// place. A bool that is present is passed on even when false, except for the debugger, which opens
// only on true.
void AppLovinMAXEngine::ApplyGlobalOptions() {
    Platform::AdMediationClient& s = Service();
    if (const bool* v = OptionOf<bool>(_options, OptionTagForUnderAgeOfConsent))
        s.SetIsAgeRestrictedUser(*v);
    if (const bool* v = OptionOf<bool>(_options, OptionTagForCCPADoNotSell)) s.SetDoNotSell(*v);
    if (const auto* v = OptionOf<std::vector<std::string>>(_options, OptionTestDeviceIDs))
        s.SetTestDeviceAdvertisingIdentifiers(*v);
    if (const bool* v = OptionOf<bool>(_options, OptionApplicationMute)) s.SetMuted(*v);
    if (const bool* v = OptionOf<bool>(_options, OptionShowMediationDebugger); v && *v)
        s.ShowMediationDebugger();
}

void AppLovinMAXEngine::RefreshConsent(Consent consent) {
    // Kept so that a consent given between StartEngine and the initialised callback is the one
    // OnSdkInitialized applies; a later StartEngine overwrites it.
    _consent = consent;
    if (consent == Consent::Disagree) Service().SetHasUserConsent(false);
    if (consent == Consent::Agree) Service().SetHasUserConsent(true);
    for (auto& c : _customizers)
        c->RefreshConsent(consent);
}

bool AppLovinMAXEngine::IsEngineAvailable(PlacementType) const {
    return _engineReady;
}

// There is no ready check as with the other two kinds: each request removes the placement's banner
// and creates it anew, so a repeated request can move it to another position. Customizers are told
// before the creation so that they can act ahead of the load.
void AppLovinMAXEngine::RequestBanner(const std::string& placementID, const PlacementSize&,
                                      const PlacementPosition& position, const Keywords*) {
    Service().DestroyBanner(placementID);
    for (auto& c : _customizers)
        c->CustomizeRequest(placementID);
    Service().CreateBanner(placementID,
                           Internal::AppLovinMAXEngineExtensions::GetBannerPosition(position.Type));
}

void AppLovinMAXEngine::ToggleBanner(const std::string& placementID, bool display) {
    if (display)
        Service().ShowBanner(placementID);
    else
        Service().HideBanner(placementID);
}

void AppLovinMAXEngine::ClearBanner(const std::string& placementID) {
    Service().DestroyBanner(placementID);
}

void AppLovinMAXEngine::RequestInterstitial(const std::string& placementID, bool autocache,
                                            const Keywords*) {
    // The flag is updated before the ready check because it matters at the next close: a request
    // made while an ad is waiting loads nothing, yet still switches the reload on or off. Rewarded
    // placements share this set, so an ID used for both kinds has one flag, set by the latest
    // request.
    if (autocache)
        _autocachedPlacementIDs.insert(placementID);
    else
        _autocachedPlacementIDs.erase(placementID);
    if (Service().IsInterstitialReady(placementID)) return;
    for (auto& c : _customizers)
        c->CustomizeRequest(placementID);
    Service().LoadInterstitial(placementID);
}

bool AppLovinMAXEngine::IsInterstitialReady(const std::string& placementID) const {
    return Service().IsInterstitialReady(placementID);
}

void AppLovinMAXEngine::ShowInterstitial(const std::string& placementID) {
    // Without a ready ad nothing happens: no load is started and no failure event is raised.
    if (Service().IsInterstitialReady(placementID)) Service().ShowInterstitial(placementID);
}

void AppLovinMAXEngine::RequestRewardedAd(const std::string& placementID, bool autocache,
                                          const Keywords*) {
    if (autocache)
        _autocachedPlacementIDs.insert(placementID);
    else
        _autocachedPlacementIDs.erase(placementID);
    // As for interstitials, a waiting ad ends the request here, before customizers are told, so
    // they hear only of requests that lead to a load.
    if (Service().IsRewardedAdReady(placementID)) return;
    for (auto& c : _customizers)
        c->CustomizeRequest(placementID);
    Service().LoadRewardedAd(placementID);
}

bool AppLovinMAXEngine::IsRewardedAdReady(const std::string& placementID) const {
    return Service().IsRewardedAdReady(placementID);
}

void AppLovinMAXEngine::ShowRewardedAd(const std::string& placementID) {
    if (Service().IsRewardedAdReady(placementID)) Service().ShowRewardedAd(placementID);
}

}  // namespace Corvane::Advertise::AppLovin::MAX
