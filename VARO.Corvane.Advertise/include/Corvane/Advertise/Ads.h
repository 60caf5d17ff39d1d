#pragma once
// The one entry point through which the game reaches advertising. It holds one engine, starts
// it with the consent and options, and forwards every request while the engine reports itself
// started and able to serve the placement's kind; otherwise requests are dropped silently and
// ready queries answer false. Every engine event is re-raised under the same name, in the
// same call. The facade lives for the whole process and never lets go of an engine's events.

#include "Corvane/Advertise/IAdEngine.h"

#include <memory>

namespace Corvane::Advertise {

class Ads : public AdEvents {
public:
    static Ads& Instance();

    // Registers the engine (the facade relays its events), then starts it. onComplete (may be
    // none) hears the engine's ready flag.
    void Initialize(std::shared_ptr<IAdEngine> engine, Consent consent, const AdOptions& options,
                    std::function<void(bool)> onComplete);

    void RequestBanner(const std::string& placementID, const PlacementSize& size,
                       const PlacementPosition& position, const Keywords* keywords);
    void ToggleBanner(const std::string& placementID, bool display);
    void ClearBanner(const std::string& placementID);

    void RequestInterstitial(const std::string& placementID, bool autocache,
                             const Keywords* keywords);
    bool IsInterstitialReady(const std::string& placementID) const;
    void ShowInterstitial(const std::string& placementID);

    void RequestRewardedAd(const std::string& placementID, bool autocache,
                           const Keywords* keywords);
    bool IsRewardedAdReady(const std::string& placementID) const;
    void ShowRewardedAd(const std::string& placementID);

    bool IsInitialized() const { return _initialized; }
    IAdEngine* Engine() const { return _engine.get(); }
    // Back to no engine and no subscribers (a new run, tests).
    void Reset();

private:
    Ads() = default;
    bool IsAvailable(PlacementType type) const;

    std::shared_ptr<IAdEngine> _engine;
    Engine::Connections m_engineEvents;  // the relays of the engine's events
    bool _initialized = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Corvane::Advertise
