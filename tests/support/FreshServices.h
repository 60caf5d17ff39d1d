#pragma once
// Outside-service stand-ins of one test: fresh clients with memory-only records, installed as
// the current ones, with the dispatcher and the two facades emptied; everything is taken down
// again in the destructor. Simulation knobs can be changed before the boot starts.

#include "Engine/Time.h"
#include "Platform/AdMediationClient.h"
#include "Platform/AttributionClient.h"
#include "Platform/FacebookClient.h"
#include "Platform/FirebaseAnalyticsClient.h"
#include "Platform/FirebaseApp.h"
#include "Platform/GameAnalyticsClient.h"
#include "Platform/JsonLinesRecorder.h"
#include "Platform/RemoteConfigService.h"
#include "Platform/ServiceSettings.h"
#include "Platform/TrackingConsentPrompt.h"
#include "flow/ServiceClients.h"

#include <filesystem>

struct FreshServices {
    explicit FreshServices(std::filesystem::path published = {})
        : remoteConfig(std::move(published)) {
        Reset();
        ServiceClients{&settings,     &firebase, &firebaseAnalytics, &facebook, &gameAnalytics,
                       &remoteConfig, &ads,      &attribution,       &consent}
            .MakeCurrent();
    }
    ~FreshServices() {
        Reset();
        ServiceClients::ClearCurrent();
    }
    static void Reset() { ServiceClients::ResetFacades(); }

    Platform::ServiceSettings settings = Platform::PlaceholderServiceSettings();
    Platform::JsonLinesRecorder firebaseLog, facebookLog, gameAnalyticsLog, attributionLog;
    Platform::FirebaseApp firebase;
    Platform::FirebaseAnalyticsClient firebaseAnalytics{firebaseLog};
    Platform::FacebookClient facebook{facebookLog};
    Platform::GameAnalyticsClient gameAnalytics{gameAnalyticsLog};
    Platform::RemoteConfigService remoteConfig;
    Platform::AdMediationClient ads;
    Platform::AttributionClient attribution{attributionLog};
    Platform::TrackingConsentPrompt consent;
};
