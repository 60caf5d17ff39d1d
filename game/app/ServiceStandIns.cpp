/*
 * Builds the simulated service clients of a run from its settings and publishes them as one set.
 * Start loads and checks the settings, creates the recorders, then the clients that use them, and
 * makes the set current as its last step. Stop undoes this in the opposite direction, and the
 * destructor calls it too. PersistSettings works on what Start stored, so it has an effect only
 * after a Start that found no settings file.
 */
#include "app/ServiceStandIns.h"

#include "flow/ServiceClients.h"

#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Resources.h"
#include "Engine/Time.h"

ServiceStandIns::~ServiceStandIns() {
    Stop();
}

void ServiceStandIns::PersistSettings() {
    if (!m_settingsMissing) return;
    // Cleared before the save is tried, so a failed save is reported once and a later call does
    // not repeat it.
    m_settingsMissing = false;
    std::string error;
    if (Platform::SaveServiceSettings(m_dataDir, m_settings, error))
        Engine::Log::Info("Service settings: placeholder keys written to " +
                          (m_dataDir / "services.json").string());
    else
        Engine::Log::Warning("Service settings: " + error + "; this run keeps its keys in memory");
}

bool ServiceStandIns::Start(const Options& options, std::string& error) {
    Platform::ServiceSettingsResult loaded =
        Platform::LoadServiceSettings(options.dataDir, /*create=*/false);
    if (!loaded.settings) {
        error = loaded.error;
        return false;
    }
    m_settings = std::move(*loaded.settings);
    m_settingsMissing = loaded.missing;
    m_dataDir = options.dataDir;

    // An unknown status name is reported through error; the value returned then only lets both
    // checks run before Start gives up. If both names are bad, the message of the second replaces
    // that of the first.
    auto dependencies = [&](const std::string& name, const char* field) {
        if (auto status = Platform::ParseDependencyStatus(name)) return *status;
        error = (options.dataDir / "services.json").string() + ": " + field +
                ": not a dependency status (\"Available\", \"UnavailableMissing\", ...)";
        return Platform::DependencyStatus::UnavailableOther;
    };
    const Platform::DependencyStatus analyticsDeps =
        dependencies(m_settings.analytics.firebaseDependencies, "/simulation/analytics/firebase");
    const Platform::DependencyStatus remoteDeps = dependencies(
        m_settings.remoteConfig.dependencies, "/simulation/remote_config/dependencies");
    if (!error.empty()) return false;
    // A consent given in the options goes before the one in the settings. Text that does not parse
    // ends as NotAnswered when the prompt is built below.
    std::optional<Platform::TrackingConsentPrompt::Answer> answer =
        Platform::TrackingConsentPrompt::Parse(options.consent.empty() ? m_settings.consent
                                                                       : options.consent);

    Engine::MainThread::Clear();
    const std::filesystem::path records = options.dataDir / "analytics";
    // The recorders come first because the clients below are constructed with them.
    m_firebaseLog = std::make_unique<Platform::JsonLinesRecorder>(records / "firebase.jsonl");
    m_facebookLog = std::make_unique<Platform::JsonLinesRecorder>(records / "facebook.jsonl");
    m_gameAnalyticsLog =
        std::make_unique<Platform::JsonLinesRecorder>(records / "gameanalytics.jsonl");
    m_attributionLog = std::make_unique<Platform::JsonLinesRecorder>(records / "singular.jsonl");

    // One dependency check serves both Firebase users; the remote configuration's own setting
    // wins when the two differ, since its check runs last.
    Platform::FirebaseSimulation firebase;
    // Only a remote status other than Available overrides the analytics one. UnavailableMissing
    // for remote and Available for analytics gives UnavailableMissing; Available for remote leaves
    // the analytics status in force, whatever it is.
    firebase.dependencies =
        remoteDeps != Platform::DependencyStatus::Available ? remoteDeps : analyticsDeps;
    firebase.latency = m_settings.analytics.latency;
    m_firebase = std::make_unique<Platform::FirebaseApp>(firebase);
    m_firebaseAnalytics = std::make_unique<Platform::FirebaseAnalyticsClient>(*m_firebaseLog);
    Platform::FacebookSimulation facebook;
    facebook.init = m_settings.analytics.facebook;
    facebook.latency = m_settings.analytics.latency;
    m_facebook = std::make_unique<Platform::FacebookClient>(*m_facebookLog, facebook);
    m_gameAnalytics = std::make_unique<Platform::GameAnalyticsClient>(*m_gameAnalyticsLog);

    Platform::RemoteConfigServiceSimulation remote;
    remote.fetch = m_settings.remoteConfig.fetch;
    remote.task = m_settings.remoteConfig.task;
    remote.latency = m_settings.remoteConfig.latency;
    remote.throttleSeconds = m_settings.remoteConfig.throttleSeconds;
    // A published file named on the command line is checked now, not at the first fetch on
    // the worker: a device, a FIFO or an oversized file is a bad argument.
    if (std::error_code ec; !options.remoteConfigFile.empty() &&
                            std::filesystem::exists(options.remoteConfigFile, ec)) {
        std::string why;
        if (!Engine::Resources::ReadFile(options.remoteConfigFile, &why)) {
            error = "--remote-config " + options.remoteConfigFile.string() + ": " + why;
            return false;
        }
    }
    const std::filesystem::path published = options.remoteConfigFile.empty()
                                                ? options.dataDir / "remote_config.json"
                                                : options.remoteConfigFile;
    m_remoteConfig = std::make_unique<Platform::RemoteConfigService>(published, remote);

    Platform::AdMediationSimulation ads;
    ads.neverInitializes = m_settings.ads.neverInitializes;
    ads.initLatency = m_settings.ads.initLatency;
    ads.loadLatency = m_settings.ads.loadLatency;
    ads.fillRate = m_settings.ads.fillRate;
    ads.adSeconds = m_settings.ads.adSeconds;
    ads.offline = m_settings.ads.offline;
    ads.displayFails = m_settings.ads.displayFails;
    ads.autoClose = options.headless;
    m_ads = std::make_unique<Platform::AdMediationClient>(ads);
    m_attribution = std::make_unique<Platform::AttributionClient>(*m_attributionLog);
    m_consent = std::make_unique<Platform::TrackingConsentPrompt>(
        answer.value_or(Platform::TrackingConsentPrompt::Answer::NotAnswered));

    // The set gets plain pointers while the unique_ptr members keep ownership, so it has to be
    // cleared before those members are reset.
    ServiceClients{&m_settings,      m_firebase.get(),      m_firebaseAnalytics.get(),
                   m_facebook.get(), m_gameAnalytics.get(), m_remoteConfig.get(),
                   m_ads.get(),      m_attribution.get(),   m_consent.get()}
        .MakeCurrent();
    // Set only once everything is in place. After a failed Start, Stop does nothing and the
    // members clean up on destruction in reverse order of declaration, the clients before their
    // recorders.
    m_started = true;
    return true;
}

void ServiceStandIns::Stop() {
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (!m_started) return;
    m_started = false;
    // The facades hold engines subscribed to these clients: they go first.
    ServiceClients::ResetFacades();
    // Withdraws the set while the clients still exist, so that it never points at a destroyed one.
    ServiceClients::ClearCurrent();
    m_remoteConfig.reset();  // its worker finishes first
    m_ads.reset();
    m_attribution.reset();
    m_consent.reset();
    m_firebaseAnalytics.reset();
    m_facebook.reset();
    m_gameAnalytics.reset();
    m_firebase.reset();
    m_firebaseLog.reset();  // each recorder writes what it holds, then joins
    m_facebookLog.reset();
    m_gameAnalyticsLog.reset();
    m_attributionLog.reset();
}
