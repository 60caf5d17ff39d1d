/*
 * Simulates an ad network by settling each outcome early and delivering it later as a timed event.
 * Loads fix their result when requested, from the offline flag and a seeded draw, and store it
 * after the load latency. Interstitial and rewarded calls share Load and Show, which pick the slot
 * map and events by kind. A single m_showing record serves both kinds: Show fills it, EndShown
 * marks its end and Hide clears it. A load must finish before a show can succeed, and each ready
 * ad serves one show.
 */
#include "Platform/AdMediationClient.h"

#include <algorithm>

namespace Platform {

namespace {
AdMediationClient* g_current = nullptr;
constexpr int kRewardAmount = 1;
constexpr const char* kRewardLabel = "reward";
}  // namespace

AdMediationClient::AdMediationClient(AdMediationSimulation simulation)
    : m_simulation(simulation), m_random(simulation.seed) {}

AdMediationClient::~AdMediationClient() {
    *m_alive = false;
}

template <class F>
void AdMediationClient::Later(double seconds, F fn) {
    // The callback holds a weak reference, so once the client and its m_alive are destroyed it is
    // dropped instead of running on a dead object.
    std::weak_ptr<bool> alive = m_alive;
    Engine::MainThread::PostAfter(seconds, [alive, fn = std::move(fn)]() mutable {
        if (!alive.expired()) fn();
    });
}

void AdMediationClient::SetSdkKey(const std::string& key) {
    m_sdkKey = key;
}

void AdMediationClient::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids) {
    m_testDevices = ids;
}

void AdMediationClient::InitializeSdk() {
    // Repeated calls neither restart the latency nor raise the event again.
    if (m_initStarted) return;
    m_initStarted = true;
    if (m_simulation.neverInitializes) return;
    Later(m_simulation.initLatency, [this] {
        // Set before the event, so that listeners already see IsInitialized return true.
        m_initialized = true;
        OnSdkInitialized.Raise();
    });
}

bool AdMediationClient::Fills() {
    const double draw = std::generate_canonical<double, 53>(m_random);
    // The draw lies in [0, 1) and the comparison is strict, so a rate of 0 never fills. At a rate
    // of 0.25 a draw of 0.2 fills and 0.25 does not.
    return draw < m_simulation.fillRate;
}

// ---------------------------------------------------------------------------------------------
// Banners

void AdMediationClient::CreateBanner(const std::string& adUnit, int positionCode) {
    Banner& banner = m_banners[adUnit];
    // Creating a unit again resets its loaded and visible flags and raises the generation, say
    // from 1 to 2. The first load's callback then finds 2 where it captured 1 and leaves the new
    // banner alone.
    banner = Banner{positionCode, false, false, banner.generation + 1};
    ++m_loadsRequested;
    const std::uint64_t generation = banner.generation;
    const bool offline = m_simulation.offline;
    // No draw is taken while offline, so the seeded sequence does not advance.
    const bool fills = !offline && Fills();
    Later(m_simulation.loadLatency, [this, adUnit, generation, offline, fills] {
        auto it = m_banners.find(adUnit);
        if (it == m_banners.end() || it->second.generation != generation) return;  // destroyed
        if (!fills) {
            OnBannerLoadFailed.Raise(adUnit,
                                     offline ? AdErrorCode::NoNetwork : AdErrorCode::NoFill);
            return;
        }
        it->second.loaded = true;
        OnBannerLoaded.Raise(adUnit);
    });
}

void AdMediationClient::ShowBanner(const std::string& adUnit) {
    if (auto it = m_banners.find(adUnit); it != m_banners.end()) it->second.visible = true;
}

void AdMediationClient::HideBanner(const std::string& adUnit) {
    if (auto it = m_banners.find(adUnit); it != m_banners.end()) it->second.visible = false;
}

void AdMediationClient::DestroyBanner(const std::string& adUnit) {
    m_banners.erase(adUnit);
}

int AdMediationClient::VisibleBannerPosition() const {
    // A banner shown before its load finishes is skipped until it has loaded. If several qualify,
    // the first in ad-unit order wins.
    for (const auto& [unit, banner] : m_banners)
        if (banner.loaded && banner.visible) return banner.position;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Full-screen ads

void AdMediationClient::Load(std::map<std::string, Slot>& slots, const std::string& adUnit,
                             bool rewarded) {
    Slot& slot = slots[adUnit];
    // A request for a unit that is loading or ready is dropped without a callback and is not
    // counted. A failed load clears the loading flag, so the unit can be requested again.
    if (slot.loading || slot.ready) return;
    slot.loading = true;
    ++m_loadsRequested;
    const bool offline = m_simulation.offline;
    const bool fills = !offline && Fills();
    // The captured map is a member and lives as long as the client, after which Later drops the
    // callback.
    Later(m_simulation.loadLatency, [this, &slots, adUnit, rewarded, offline, fills] {
        Slot& s = slots[adUnit];
        s.loading = false;
        if (!fills) {
            const int code = offline ? AdErrorCode::NoNetwork : AdErrorCode::NoFill;
            (rewarded ? OnRewardedLoadFailed : OnInterstitialLoadFailed).Raise(adUnit, code);
            return;
        }
        s.ready = true;
        (rewarded ? OnRewardedLoaded : OnInterstitialLoaded).Raise(adUnit);
    });
}

void AdMediationClient::Show(std::map<std::string, Slot>& slots, const std::string& adUnit,
                             bool rewarded) {
    auto& failed = rewarded ? OnRewardedDisplayFailed : OnInterstitialDisplayFailed;
    Slot& slot = slots[adUnit];
    int code = 0;
    // The order of the checks decides what happens to a loaded ad. If another ad is on screen the
    // slot stays ready for a later try, while a simulated display failure uses it up and a new
    // load is needed.
    if (m_showing.kind != FullscreenKind::None) {
        code = AdErrorCode::FullscreenAdAlreadyShowing;
    } else if (!slot.ready) {
        code = AdErrorCode::AdNotReady;
    } else if (m_simulation.displayFails) {
        slot.ready = false;
        code = AdErrorCode::DisplayFailed;
    }
    if (code != 0) {
        // Failures go through Later like the other callbacks, instead of being raised directly
        // from Show.
        Later(0.0, [&failed, adUnit, code] { failed.Raise(adUnit, code); });
        return;
    }
    slot.ready = false;
    // Ids start at 1 and an empty record has id 0, so a delayed callback for an ad that is already
    // hidden matches neither the empty record nor a later ad.
    const std::uint64_t id = m_nextShowId++;
    m_showing = Showing{rewarded ? FullscreenKind::Rewarded : FullscreenKind::Interstitial,
                        adUnit,
                        Engine::Time::realtimeSinceStartup(),
                        m_simulation.adSeconds,
                        false,
                        false,
                        id};
    Later(0.0, [this, id, rewarded] {
        if (m_showing.id != id) return;
        (rewarded ? OnRewardedDisplayed : OnInterstitialDisplayed).Raise(m_showing.adUnit);
    });
    Later(m_simulation.adSeconds, [this, id] { EndShown(id); });
}

void AdMediationClient::EndShown(std::uint64_t id) {
    if (m_showing.id != id || m_showing.kind == FullscreenKind::None) return;
    // Marked before anything is raised, because CloseAd refuses to act until the ad has ended. The
    // reward comes before Hide, so listeners receive it ahead of the hidden event. Without
    // autoClose the ad stays up until CloseAd is called.
    m_showing.ended = true;
    if (m_showing.kind == FullscreenKind::Rewarded && !m_showing.rewardGranted) {
        m_showing.rewardGranted = true;
        OnRewardedReceivedReward.Raise(m_showing.adUnit, kRewardLabel, kRewardAmount);
    }
    if (m_simulation.autoClose) Hide();
}

void AdMediationClient::Hide() {
    if (m_showing.kind == FullscreenKind::None) return;
    // The record is copied and cleared before the event, so a listener can show the next ad at
    // once without the already-showing error, and the ad-unit id stays valid during the call.
    const Showing shown = m_showing;
    m_showing = Showing{};
    (shown.kind == FullscreenKind::Rewarded ? OnRewardedHidden : OnInterstitialHidden)
        .Raise(shown.adUnit);
}

void AdMediationClient::CloseAd() {
    if (m_showing.kind == FullscreenKind::None || !m_showing.ended) return;
    Hide();
}

AdMediationClient::ShownAd AdMediationClient::CurrentAd() const {
    ShownAd view;
    view.kind = m_showing.kind;
    if (view.kind == FullscreenKind::None) return view;
    // Started at 10 with a length of 5, the ad has 3 seconds left at 12 and is held at 0 from 15
    // on. The close control follows the ended flag, not this clock, so it may appear slightly
    // later.
    view.secondsLeft = std::max(
        0.0, m_showing.startedAt + m_showing.length - Engine::Time::realtimeSinceStartup());
    view.canClose = m_showing.ended;
    view.rewardGranted = m_showing.rewardGranted;
    return view;
}

void AdMediationClient::LoadInterstitial(const std::string& adUnit) {
    Load(m_interstitials, adUnit, false);
}

bool AdMediationClient::IsInterstitialReady(const std::string& adUnit) const {
    auto it = m_interstitials.find(adUnit);
    return it != m_interstitials.end() && it->second.ready;
}

void AdMediationClient::ShowInterstitial(const std::string& adUnit) {
    Show(m_interstitials, adUnit, false);
}

void AdMediationClient::LoadRewardedAd(const std::string& adUnit) {
    Load(m_rewarded, adUnit, true);
}

bool AdMediationClient::IsRewardedAdReady(const std::string& adUnit) const {
    auto it = m_rewarded.find(adUnit);
    return it != m_rewarded.end() && it->second.ready;
}

void AdMediationClient::ShowRewardedAd(const std::string& adUnit) {
    Show(m_rewarded, adUnit, true);
}

AdMediationClient& AdMediationClient::Current() {
    // Built on the first call with default settings and kept from then on, so its state carries
    // over between uses.
    static AdMediationClient fallback;
    return g_current ? *g_current : fallback;
}

void AdMediationClient::SetCurrent(AdMediationClient* client) {
    // Only the pointer is stored, so the caller keeps ownership and must reset it before
    // destroying the client. Null brings the fallback back.
    g_current = client;
}

}  // namespace Platform
