#pragma once
// Stand-in for the ad mediation client plug-in: a simulated ad network. The SDK starts after a
// latency (or never); loads take a latency and find an ad with the fill rate, or fail with the
// network's numeric codes; a shown full-screen ad lasts its length in real time: a rewarded ad
// grants its reward at the end; then the ad closes itself (headless) or waits for the
// overlay's close control (window). Every callback carries the ad-unit id and runs on the main
// thread, through the dispatcher.
//
// The SDK key, ad-unit ids and device ids it is given are secrets of the install: it keeps
// them, never logs them, and the view it offers of the shown ad (for the overlay and the state
// dump) names the placement kind only.

#include "Engine/Event.h"
#include "Engine/MainThread.h"
#include "Engine/Time.h"

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Platform {

// The network's error codes.
namespace AdErrorCode {
constexpr int Unspecified = -1;
constexpr int NoFill = 204;
constexpr int NoNetwork = -1000;
constexpr int FullscreenAdAlreadyShowing = -23;
constexpr int DisplayFailed = -4205;
constexpr int AdNotReady = -24;
}  // namespace AdErrorCode

struct AdMediationSimulation {
    bool neverInitializes = false;
    double initLatency = 0.0;   // real seconds
    double loadLatency = 0.5;   // real seconds per load
    double fillRate = 1.0;      // 0 to 1
    double adSeconds = 5.0;     // length of a full-screen ad, real seconds
    bool offline = false;       // loads fail with NoNetwork
    bool displayFails = false;  // shows fail with DisplayFailed
    bool autoClose = true;      // a full-screen ad closes itself at its end (headless)
    std::uint64_t seed = 1;     // of the fill draws
};

class AdMediationClient {
public:
    enum class FullscreenKind { None, Interstitial, Rewarded };
    // The full-screen ad on screen, as the overlay shows it.
    struct ShownAd {
        FullscreenKind kind = FullscreenKind::None;
        double secondsLeft = 0.0;  // of its length, real seconds
        bool canClose = false;     // its length is over
        bool rewardGranted = false;
    };

    explicit AdMediationClient(AdMediationSimulation simulation = AdMediationSimulation());
    ~AdMediationClient();

    // Callbacks (main thread), each with the ad-unit id.
    Engine::Event<> OnSdkInitialized;
    Engine::Event<const std::string&> OnBannerLoaded, OnBannerClicked, OnBannerExpanded,
        OnBannerCollapsed;
    Engine::Event<const std::string&, int> OnBannerLoadFailed;
    Engine::Event<const std::string&> OnInterstitialLoaded, OnInterstitialDisplayed,
        OnInterstitialHidden, OnInterstitialClicked;
    Engine::Event<const std::string&, int> OnInterstitialLoadFailed, OnInterstitialDisplayFailed;
    Engine::Event<const std::string&> OnRewardedLoaded, OnRewardedDisplayed, OnRewardedHidden,
        OnRewardedClicked;
    Engine::Event<const std::string&, int> OnRewardedLoadFailed, OnRewardedDisplayFailed;
    Engine::Event<const std::string&, const std::string&, int> OnRewardedReceivedReward;

    // Start-up and global flags.
    void SetSdkKey(const std::string& key);
    void InitializeSdk();
    bool IsInitialized() const { return m_initialized; }
    void SetHasUserConsent(bool consent) { m_hasUserConsent = consent; }
    void SetIsAgeRestrictedUser(bool restricted) { m_ageRestricted = restricted; }
    void SetDoNotSell(bool doNotSell) { m_doNotSell = doNotSell; }
    void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids);
    void SetMuted(bool muted) { m_muted = muted; }
    void ShowMediationDebugger() { m_debuggerShown = true; }

    // Banners, by ad unit; the position is the network's code (0 top left ... 8 bottom right).
    void CreateBanner(const std::string& adUnit, int positionCode);
    void ShowBanner(const std::string& adUnit);
    void HideBanner(const std::string& adUnit);
    void DestroyBanner(const std::string& adUnit);

    // Full-screen ads, by ad unit.
    void LoadInterstitial(const std::string& adUnit);
    bool IsInterstitialReady(const std::string& adUnit) const;
    void ShowInterstitial(const std::string& adUnit);
    void LoadRewardedAd(const std::string& adUnit);
    bool IsRewardedAdReady(const std::string& adUnit) const;
    void ShowRewardedAd(const std::string& adUnit);

    // The overlay's view and its close control.
    ShownAd CurrentAd() const;
    // Closes the shown ad once its length is over (a rewarded ad closed earlier grants nothing).
    void CloseAd();

    // What the state dump and tests read (no ids).
    bool HasUserConsent() const { return m_hasUserConsent; }
    bool AgeRestricted() const { return m_ageRestricted; }
    bool DoNotSell() const { return m_doNotSell; }
    bool Muted() const { return m_muted; }
    bool DebuggerShown() const { return m_debuggerShown; }
    std::size_t TestDeviceCount() const { return m_testDevices.size(); }
    bool HasSdkKey() const { return !m_sdkKey.empty(); }
    // A banner is created and shown; its position code, -1 when none shows.
    int VisibleBannerPosition() const;
    int LoadsRequested() const { return m_loadsRequested; }

    AdMediationSimulation& simulation() { return m_simulation; }
    static AdMediationClient& Current();
    static void SetCurrent(AdMediationClient* client);

private:
    struct Banner {
        int position = 7;
        bool loaded = false;
        bool visible = false;
        std::uint64_t generation = 0;
    };
    struct Slot {
        bool loading = false;
        bool ready = false;
    };
    struct Showing {
        FullscreenKind kind = FullscreenKind::None;
        std::string adUnit;
        double startedAt = 0.0;
        double length = 0.0;
        bool ended = false;
        bool rewardGranted = false;
        std::uint64_t id = 0;
    };

    bool Fills();
    void Load(std::map<std::string, Slot>& slots, const std::string& adUnit, bool rewarded);
    void Show(std::map<std::string, Slot>& slots, const std::string& adUnit, bool rewarded);
    void EndShown(std::uint64_t id);
    void Hide();
    template <class F>
    void Later(double seconds, F fn);

    AdMediationSimulation m_simulation;
    std::mt19937_64 m_random;
    std::string m_sdkKey;
    std::vector<std::string> m_testDevices;
    bool m_initStarted = false;
    bool m_initialized = false;
    bool m_hasUserConsent = false;
    bool m_ageRestricted = false;
    bool m_doNotSell = false;
    bool m_muted = false;
    bool m_debuggerShown = false;
    int m_loadsRequested = 0;
    std::map<std::string, Banner> m_banners;
    std::map<std::string, Slot> m_interstitials;
    std::map<std::string, Slot> m_rewarded;
    Showing m_showing;
    std::uint64_t m_nextShowId = 1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Platform
