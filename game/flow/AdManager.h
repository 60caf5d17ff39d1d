#pragma once
// The game's use of the ads facade: it starts the facade with the AppLovin MAX engine, keeps
// one bottom banner, caps interstitials by the remote "ad_inter_capping" seconds of real time,
// serves rewarded ads (the "message" view with "popup.msg.advertising.error" when none is
// ready) and sets the game's time scale to 0 while a full-screen ad shows.
//
// Capping: the period is over when the real time since start minus m_lastCapingTime is
// strictly greater than CappingTime(). An interstitial's close, a rewarded ad's close and its
// reward restart the period; showing one does not. The clock is real time, unaffected by the
// time scale.
//
// The SDK key, the three ad-unit ids and the test device id come from the install's service
// settings (Platform::ServiceSettings); they are handed to the facade and never logged.

#include "Corvane/Advertise/Ads.h"
#include "Engine/Event.h"
#include "Varo/Core/SingletonMB.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

class AdManager : public Varo::Core::SingletonMB<AdManager> {
public:
    // The player has earned the reward of a rewarded ad (whoever asked for it).
    Engine::Event<> OnRewardReceived;
    // Names one rewarded-ad request; 0 names none.
    using RewardTicket = std::uint64_t;
    // The facade's start has ended, whether or not it succeeded.
    Engine::Event<> OnAdvertisingReady;

    // Connects to the facade's events and starts it with the MAX engine.
    void Initialize();
    // Shows the banner and starts loading the first interstitial and rewarded ad.
    void LoadFirstAds();
    void ShowBanner();
    void HideBanner();
    // Shows an interstitial when the capping period is over (or asks for one when none is
    // ready).
    void ShowInterstitial();
    // Shows a rewarded ad, or tells the player that none is available (and asks for one).
    // onReward (may be none) hears this ad's reward and nothing else: one request waits at a
    // time, and it ends with its reward, with the ad closing or failing to show without one,
    // with no ad being ready, or with a newer request. The ticket names the request (0 when
    // it ended at once).
    RewardTicket ShowRewarded(std::function<void()> onReward = {});
    // Drops the request if it still waits (its asker is going away).
    void CancelRewarded(RewardTicket ticket);
    // The request waiting for its ad's reward, 0 when none.
    RewardTicket PendingRewardTicket() const { return m_rewardTicket; }
    bool IsCapingValid() const;
    // The capping period, seconds (remote "ad_inter_capping", 240 by default).
    float CappingTime() const;
    bool IsInterstitialReady() const;
    bool IsRewardedReady() const;
    bool IsATECompatible() const { return false; }
    bool GetATE() const { return false; }
    void SetupFacebookATE() {}
    // Tells the ad engine the player's consent (after the consent prompt).
    void RefreshConsent(Corvane::Advertise::Consent consent);

    // Real seconds since start at which the capping period last began.
    float LastCapingTime() const { return m_lastCapingTime; }

    void OnDestroy() override;

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("showDebugger", showDebugger);
        v("autocache", autocache);
        v("keywords", keywords);
    }

    bool showDebugger = false;
    bool autocache = false;
    std::vector<std::string> keywords;

private:
    // Connects to the ads' events once (the connections go in OnDestroy).
    void ListenToAds();
    void RestartCapping();
    void OnStartComplete(bool success);
    const Corvane::Advertise::Keywords* Keywords() const;
    const std::string& BannerId() const;
    const std::string& InterstitialId() const;
    const std::string& RewardedId() const;

    void EndRewardRequest();

    float m_lastCapingTime = std::numeric_limits<float>::lowest();
    RewardTicket m_rewardTicket = 0;       // the request waiting for its reward
    RewardTicket m_lastRewardTicket = 0;   // the last ticket handed out
    std::function<void()> m_onReward;      // what the waiting request's reward does
    Engine::Connections m_adListeners;
    std::shared_ptr<Corvane::Advertise::IAdEngine> m_engine;
};
