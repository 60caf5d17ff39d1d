#pragma once
// The outside-service clients the framework's engines and the game reach as the current ones,
// installed and cleared as one set, in one place: the run's stand-ins install theirs at start,
// tests install fresh ones of their own.

namespace Platform {
struct ServiceSettings;
class FirebaseApp;
class FirebaseAnalyticsClient;
class FacebookClient;
class GameAnalyticsClient;
class RemoteConfigService;
class AdMediationClient;
class AttributionClient;
class TrackingConsentPrompt;
}  // namespace Platform

struct ServiceClients {
    Platform::ServiceSettings* settings = nullptr;
    Platform::FirebaseApp* firebase = nullptr;
    Platform::FirebaseAnalyticsClient* firebaseAnalytics = nullptr;
    Platform::FacebookClient* facebook = nullptr;
    Platform::GameAnalyticsClient* gameAnalytics = nullptr;
    Platform::RemoteConfigService* remoteConfig = nullptr;
    Platform::AdMediationClient* ads = nullptr;
    Platform::AttributionClient* attribution = nullptr;
    Platform::TrackingConsentPrompt* consent = nullptr;

    // Installs every client of the set as the current one (a null one clears its slot).
    void MakeCurrent() const;
    // Clears every slot.
    static void ClearCurrent() { ServiceClients{}.MakeCurrent(); }
    // Lets the facades drop the engines they built over the current clients and empties the
    // main-thread queue: done before the clients go away, and before a fresh set is installed.
    static void ResetFacades();
};
