/*
 * Installs a set of service clients as the current ones, and drops what was built over the
 * previous set. The set holds plain pointers and deletes nothing, so the clients must outlive
 * their time as current.
 */
#include "flow/ServiceClients.h"

#include "Corvane/Advertise/Ads.h"
#include "Corvane/Analytics/Analytics.h"
#include "Engine/MainThread.h"
#include "Platform/AdMediationClient.h"
#include "Platform/AttributionClient.h"
#include "Platform/FacebookClient.h"
#include "Platform/FirebaseAnalyticsClient.h"
#include "Platform/FirebaseApp.h"
#include "Platform/GameAnalyticsClient.h"
#include "Platform/RemoteConfigService.h"
#include "Platform/ServiceSettings.h"
#include "Platform/TrackingConsentPrompt.h"

// Null members are written as well, which ClearCurrent relies on; a client added to the struct
// needs its line here too.
void ServiceClients::MakeCurrent() const {
    Platform::ServiceSettings::SetCurrent(settings);
    Platform::FirebaseApp::SetCurrent(firebase);
    Platform::FirebaseAnalyticsClient::SetCurrent(firebaseAnalytics);
    Platform::FacebookClient::SetCurrent(facebook);
    Platform::GameAnalyticsClient::SetCurrent(gameAnalytics);
    Platform::RemoteConfigService::SetCurrent(remoteConfig);
    Platform::AdMediationClient::SetCurrent(ads);
    Platform::AttributionClient::SetCurrent(attribution);
    Platform::TrackingConsentPrompt::SetCurrent(consent);
}

void ServiceClients::ResetFacades() {
    Corvane::Advertise::Ads::Instance().Reset();
    Corvane::Analytics::Analytics::Reset();
    // Work left in the queue could otherwise run after the switch and reach clients that are gone.
    Engine::MainThread::Clear();
}
