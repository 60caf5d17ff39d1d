#pragma once
// Outside-service stand-ins of one test: fresh clients with memory-only records, installed as
// the current ones, with the dispatcher and the two facades emptied; everything is taken down
// again in the destructor. Simulation knobs can be changed before the boot starts.

#include "Corvane/Advertise/Ads.h"
#include "Corvane/Analytics/Analytics.h"
#include "Engine/MainThread.h"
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

#include <filesystem>

struct FreshServices {
    explicit FreshServices(std::filesystem::path published = {})
        : remoteConfig(std::move(published)) {
        Reset();
        Platform::ServiceSettings::SetCurrent(&settings);
        Platform::FirebaseApp::SetCurrent(&firebase);
        Platform::FirebaseAnalyticsClient::SetCurrent(&firebaseAnalytics);
        Platform::FacebookClient::SetCurrent(&facebook);
        Platform::GameAnalyticsClient::SetCurrent(&gameAnalytics);
        Platform::RemoteConfigService::SetCurrent(&remoteConfig);
        Platform::AdMediationClient::SetCurrent(&ads);
        Platform::AttributionClient::SetCurrent(&attribution);
        Platform::TrackingConsentPrompt::SetCurrent(&consent);
    }
    ~FreshServices() {
        Reset();
        Platform::ServiceSettings::SetCurrent(nullptr);
        Platform::FirebaseApp::SetCurrent(nullptr);
        Platform::FirebaseAnalyticsClient::SetCurrent(nullptr);
        Platform::FacebookClient::SetCurrent(nullptr);
        Platform::GameAnalyticsClient::SetCurrent(nullptr);
        Platform::RemoteConfigService::SetCurrent(nullptr);
        Platform::AdMediationClient::SetCurrent(nullptr);
        Platform::AttributionClient::SetCurrent(nullptr);
        Platform::TrackingConsentPrompt::SetCurrent(nullptr);
    }
    static void Reset() {
        Corvane::Advertise::Ads::Instance().Reset();
        Corvane::Analytics::Analytics::Reset();
        Engine::MainThread::Clear();
    }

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
