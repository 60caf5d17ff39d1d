#pragma once
// The outside services of one run, as stand-ins: built from the install's settings file
// (services.json in the data directory), installed as the current clients for the framework's
// engines and the game, and taken down in order at the end (the facades let go of their
// engines first, then the clients go, then the records are flushed).
//
// Records of the analytics stand-ins: <data-dir>/analytics/firebase.jsonl, facebook.jsonl,
// gameanalytics.jsonl and singular.jsonl.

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
#include <memory>
#include <string>

class ServiceStandIns {
public:
    struct Options {
        std::filesystem::path dataDir;
        std::filesystem::path remoteConfigFile;  // empty: dataDir/remote_config.json
        std::string consent;                     // "agree", "disagree" or "" (the settings')
        bool headless = true;                    // full-screen ads close themselves
    };

    ~ServiceStandIns();

    // Reads the settings (placeholders when there are none yet) and installs the stand-ins; an
    // error names the settings file and the field, never a value. Nothing is written to the
    // data folder until PersistSettings.
    bool Start(const Options& options, std::string& error);
    // Writes the placeholder settings of a first run, once the run is known to go on.
    void PersistSettings();
    void Stop();

    const Platform::ServiceSettings& settings() const { return m_settings; }

private:
    bool m_started = false;
    bool m_settingsMissing = false;
    std::filesystem::path m_dataDir;
    Platform::ServiceSettings m_settings;
    std::unique_ptr<Platform::JsonLinesRecorder> m_firebaseLog, m_facebookLog, m_gameAnalyticsLog,
        m_attributionLog;
    std::unique_ptr<Platform::FirebaseApp> m_firebase;
    std::unique_ptr<Platform::FirebaseAnalyticsClient> m_firebaseAnalytics;
    std::unique_ptr<Platform::FacebookClient> m_facebook;
    std::unique_ptr<Platform::GameAnalyticsClient> m_gameAnalytics;
    std::unique_ptr<Platform::RemoteConfigService> m_remoteConfig;
    std::unique_ptr<Platform::AdMediationClient> m_ads;
    std::unique_ptr<Platform::AttributionClient> m_attribution;
    std::unique_ptr<Platform::TrackingConsentPrompt> m_consent;
};
