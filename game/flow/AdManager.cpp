/*
 * Runs the game's ads as requests sent to the shared Ads facade and events that come back from it.
 * Initialize connects the handlers before it starts the engine, so no early event is missed. The
 * public methods mostly just ask for a load or a show; the handlers then reveal the banner, stop
 * and restart game time, load the next ad and restart the capping period. A rewarded request is a
 * ticket and a callback that are set together before the show and cleared together by
 * EndRewardRequest.
 */
#include "flow/AdManager.h"

#include "Corvane/Advertise/AppLovin/MAX/AppLovinMAXEngine.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Platform/AdMediationClient.h"
#include "Platform/ServiceSettings.h"
#include "Varo/Core/SaveManager.h"
#include "flow/ConstantKeys.h"
#include "flow/IGameViews.h"
#include "flow/RemoteConfigManager.h"

#include <any>

using Corvane::Advertise::Ads;
using Corvane::Advertise::AppLovin::MAX::AppLovinMAXEngine;

namespace {

constexpr float kDefaultCapping = 240.f;  // seconds, when there is no remote configuration
constexpr const char* kNoRewardedMessage = "popup.msg.advertising.error";

float RealTime() {
    return static_cast<float>(Engine::Time::realtimeSinceStartup());
}

// Looked up at each use, so no pointer to the views outlives its scene. The result is null without
// a scene or without views in it.
IGameViews* Views() {
    Engine::Scene* scene = Engine::Scene::Current();
    return scene ? scene->FindObjectOfType<IGameViews>() : nullptr;
}

}  // namespace

const std::string& AdManager::BannerId() const {
    return Platform::ServiceSettings::Current().bannerAdUnit;
}
const std::string& AdManager::InterstitialId() const {
    return Platform::ServiceSettings::Current().interstitialAdUnit;
}
const std::string& AdManager::RewardedId() const {
    return Platform::ServiceSettings::Current().rewardedAdUnit;
}

// An empty list is passed on as null, meaning no keywords at all.
const Corvane::Advertise::Keywords* AdManager::Keywords() const {
    return keywords.empty() ? nullptr : &keywords;
}

void AdManager::ListenToAds() {
    Ads& ads = Ads::Instance();
    auto keep = [this](auto& event, auto fn) { m_adListeners += event.Connect(std::move(fn)); };
    // ShowBanner only requests the banner; it becomes visible here, once its load has finished.
    keep(ads.OnBannerAdLoaded, [this] { Ads::Instance().ToggleBanner(BannerId(), true); });
    keep(ads.OnBannerAdFailedToLoad, [](const std::string& error) {
        Engine::Log::Warning("Failed loading banner : " + error);
    });
    keep(ads.OnInterstitialAdLoaded, [] {});
    keep(ads.OnInterstitialAdFailedToLoad, [](const std::string& error) {
        Engine::Time::SetTimeScale(1.f);
        Engine::Log::Warning("Failed loading interstitial : " + error);
    });
    keep(ads.OnInterstitialAdClosed, [this] {
        Engine::Time::SetTimeScale(1.f);
        // Asking for the next interstitial at the close gives it the whole capping period to load.
        Ads::Instance().RequestInterstitial(InterstitialId(), autocache, Keywords());
        RestartCapping();
    });
    keep(ads.OnInterstitialAdOpening, [] { Engine::Time::SetTimeScale(0.f); });
    keep(ads.OnRewardedAdClosed, [this] {
        Engine::Time::SetTimeScale(1.f);
        EndRewardRequest();  // closed without a reward (a granted one has ended it already)
        Ads::Instance().RequestRewardedAd(RewardedId(), autocache, Keywords());
        // A rewarded ad that pays out restarts the period twice. With the reward at 100 seconds
        // and the close at 105, the period counts from 105.
        RestartCapping();
    });
    keep(ads.OnRewardedAdFailedToLoad, [](const std::string& error) {
        Engine::Time::SetTimeScale(1.f);
        Engine::Log::Warning("Failed loading rewarded : " + error);
    });
    keep(ads.OnRewardedAdFailedToShow, [this](const std::string& error) {
        Engine::Time::SetTimeScale(1.f);
        EndRewardRequest();
        Engine::Log::Warning("Failed loading rewarded : " + error);
    });
    keep(ads.OnRewardedAdOpening, [] { Engine::Time::SetTimeScale(0.f); });
    keep(ads.OnRewardedAdUserRewarded, [this](const Corvane::Advertise::Reward&) {
        // Only the request that showed this ad hears it; the callback may open or close views
        // that ask again, so the request ends before it runs.
        std::function<void()> onReward = std::move(m_onReward);
        // The callback was moved to a local, so clearing the request does not destroy it. If it
        // calls ShowRewarded, the new ticket and callback survive, because nothing after the call
        // touches them.
        EndRewardRequest();
        if (onReward) onReward();
        // Raised for every reward, even when the request had no callback or was cancelled while
        // the ad was showing.
        OnRewardReceived.Raise();
        RestartCapping();
    });
    keep(ads.OnRewardedAdLoaded, [] {});
}

void AdManager::OnDestroy() {
    // The handlers capture this, so they must be gone before the object is.
    m_adListeners.Clear();
}

void AdManager::Initialize() {
    // A repeated Initialize keeps the connections it finds; connecting again would run each
    // handler twice per event.
    if (m_adListeners.empty()) ListenToAds();
    EndRewardRequest();
    // The lowest float puts the last period infinitely far back for practical purposes, so the
    // first interstitial does not have to wait for the capping time.
    m_lastCapingTime = std::numeric_limits<float>::lowest();
    const Platform::ServiceSettings& settings = Platform::ServiceSettings::Current();
    m_engine = std::make_shared<AppLovinMAXEngine>(settings.sdkKey);
    Corvane::Advertise::AdOptions options;
    options[AppLovinMAXEngine::OptionTestDeviceIDs] =
        std::vector<std::string>{settings.testDeviceId};
    // The ads' own sound follows the player's sound switch.
    if (auto* save = Varo::Core::SaveManager::Instance())
        options[AppLovinMAXEngine::OptionApplicationMute] = !save->GetSoundEnabled();
    // The start may finish after this manager is destroyed. The handle then yields null and the
    // result is ignored, where a captured this would dangle.
    Engine::Handle<AdManager> self = this;
    Ads::Instance().Initialize(m_engine, Corvane::Advertise::Consent::Unknown, options,
                               [self](bool success) {
                                   if (AdManager* me = self.Get()) me->OnStartComplete(success);
                               });
}

void AdManager::OnStartComplete(bool success) {
    if (!success) Engine::Log::Warning("Can't init ads");
    OnAdvertisingReady.Raise();
    if (showDebugger) Platform::AdMediationClient::Current().ShowMediationDebugger();
}

void AdManager::RefreshConsent(Corvane::Advertise::Consent consent) {
    // Before Initialize there is no engine, the cast gives null and the consent is dropped, so
    // this has to be called after it.
    if (auto* engine = dynamic_cast<AppLovinMAXEngine*>(m_engine.get()))
        engine->RefreshConsent(consent);
}

void AdManager::LoadFirstAds() {
    // With the debugger on, no first ads are requested.
    if (showDebugger) return;
    ShowBanner();
    Ads::Instance().RequestInterstitial(InterstitialId(), autocache, Keywords());
    Ads::Instance().RequestRewardedAd(RewardedId(), autocache, Keywords());
}

void AdManager::ShowBanner() {
    Ads::Instance().RequestBanner(BannerId(), Corvane::Advertise::PlacementSize::Banner,
                                  Corvane::Advertise::PlacementPosition::Bottom, Keywords());
}

void AdManager::HideBanner() {
    Ads::Instance().ToggleBanner(BannerId(), false);
    Ads::Instance().ClearBanner(BannerId());
}

float AdManager::CappingTime() const {
    if (RemoteConfigManager* remote = RemoteConfigManager::Instance())
        return remote->GetFloatValue(ConstantKeys::RC_AdCapping);
    return kDefaultCapping;
}

// With a period begun at 100 seconds and a capping time of 240, the difference at 340 is exactly
// 240 and the answer is still no; at 340.5 it is yes.
bool AdManager::IsCapingValid() const {
    // In double: the lowest float start would overflow a float subtraction.
    return static_cast<double>(RealTime()) - static_cast<double>(m_lastCapingTime) >
           static_cast<double>(CappingTime());
}

void AdManager::RestartCapping() {
    m_lastCapingTime = RealTime();
}

bool AdManager::IsInterstitialReady() const {
    return Ads::Instance().IsInterstitialReady(InterstitialId());
}

bool AdManager::IsRewardedReady() const {
    return Ads::Instance().IsRewardedAdReady(RewardedId());
}

void AdManager::ShowInterstitial() {
    // Tested before readiness, so a call inside the period neither shows nor requests anything.
    // After it, a call that finds no ad only starts a load, and a later call has to show it.
    if (!IsCapingValid()) return;
    if (IsInterstitialReady())
        Ads::Instance().ShowInterstitial(InterstitialId());
    else
        Ads::Instance().RequestInterstitial(InterstitialId(), autocache, Keywords());
}

void AdManager::EndRewardRequest() {
    m_rewardTicket = 0;
    m_onReward = nullptr;
}

void AdManager::CancelRewarded(RewardTicket ticket) {
    // A late cancel must not hit somebody else's request: if ticket 3 was replaced by ticket 4,
    // cancelling 3 changes nothing.
    if (ticket != 0 && ticket == m_rewardTicket) EndRewardRequest();
}

AdManager::RewardTicket AdManager::ShowRewarded(std::function<void()> onReward) {
    // A new request replaces the waiting one even when no ad turns out to be ready, so the older
    // callback will not run.
    EndRewardRequest();
    if (IsRewardedReady()) {
        // The counter only grows and is separate from the pending ticket, so clearing a request
        // does not make its number available again.
        m_rewardTicket = ++m_lastRewardTicket;
        m_onReward = std::move(onReward);
        // Handlers that run inside the show call may clear m_rewardTicket; the copy keeps the
        // number given to this request.
        const RewardTicket ticket = m_rewardTicket;
        Ads::Instance().ShowRewardedAd(RewardedId());
        return ticket;
    }
    if (IGameViews* views = Views())
        views->OpenViewAdditive("message", views->Localize(kNoRewardedMessage));
    else
        Engine::Log::Warning("AdManager: no view manager to show \"message\"");
    Ads::Instance().RequestRewardedAd(RewardedId(), autocache, Keywords());
    return 0;
}
