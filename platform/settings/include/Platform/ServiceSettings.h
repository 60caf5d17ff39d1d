#pragma once
// The outside services' settings of this install: the ad mediation SDK key, the three ad-unit
// ids and the test device id, the attribution service's keys, the tracking-consent answer, and
// the knobs of the stand-ins' simulation. They live in one file, "services.json" in the data
// directory, never in the code: a missing file is created with random placeholder values of
// the right form, readable and writable by its owner only (0600); a file that others may read
// is tightened to 0600. The values are secrets: nothing here logs them, and errors name the
// field, never its value.
//
// The simulation knobs (all optional, defaults in the structs below) let tests play slow,
// failing or silent services:
//   "simulation": {
//     "ads":           {"init": "ok"|"never", "init_latency": s, "load_latency": s,
//                       "fill_rate": 0..1, "ad_seconds": s, "offline": bool,
//                       "display_fails": bool},
//     "analytics":     {"firebase": "Available"|<dependency status>, "facebook": "ok"|"fail"|
//                       "never", "latency": s},
//     "remote_config": {"dependencies": "Available"|<dependency status>, "fetch": "success"|
//                       "failure"|"throttled"|"pending"|"never", "task": "completed"|
//                       "canceled"|"faulted", "latency": s, "throttle_seconds": s}
//   }

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

struct AdSimulation {
    bool neverInitializes = false;
    double initLatency = 0.0;   // real seconds until the SDK reports itself initialised
    double loadLatency = 0.5;   // real seconds per ad load
    double fillRate = 1.0;      // share of loads that find an ad, 0 to 1
    double adSeconds = 5.0;     // length of a full-screen ad, real seconds
    bool offline = false;       // every load fails with the no-network code
    bool displayFails = false;  // every show fails with the display-failed code
};

struct AnalyticsSimulation {
    std::string firebaseDependencies = "Available";
    std::string facebook = "ok";  // "ok", "fail" (init reports failure), "never" (no answer)
    double latency = 0.0;         // real seconds until a service reports its start
};

struct RemoteConfigSimulation {
    std::string dependencies = "Available";
    std::string fetch = "success";   // "success", "failure", "throttled", "pending", "never"
    std::string task = "completed";  // how the fetch task ends: "completed", "canceled", "faulted"
    double latency = 0.0;            // real seconds per fetch (and per activation)
    double throttleSeconds = 3600.0;
};

struct ServiceSettings {
    // Ad mediation.
    std::string sdkKey;              // 86 letters, digits and hyphens
    std::string bannerAdUnit;        // 16 lower-case hexadecimal digits
    std::string interstitialAdUnit;  // same form
    std::string rewardedAdUnit;      // same form
    std::string testDeviceId;        // upper-case GUID, 8-4-4-4-12
    // Attribution.
    std::string attributionApiKey;  // 32 lower-case hexadecimal digits
    std::string attributionSecret;  // same form
    // The tracking-consent prompt's answer when the command line gives none: "agree",
    // "disagree", or "" (not answered: the game treats it as agreement, as the engines do).
    std::string consent;

    AdSimulation ads;
    AnalyticsSimulation analytics;
    RemoteConfigSimulation remoteConfig;

    // The secrets above, for callers that must keep them out of logs and dumps.
    std::vector<std::string> Secrets() const;

    // The settings of this run: the ones installed, or placeholders made once per process.
    static const ServiceSettings& Current();
    static void SetCurrent(const ServiceSettings* settings);
};

struct ServiceSettingsResult {
    std::optional<ServiceSettings> settings;
    std::string error;     // "<file>: <json path>: <what>" when the file cannot be used
    bool created = false;  // the file was missing and has been written with placeholders
    bool missing = false;  // the file was missing and was not written (placeholders in memory)
};

// Reads dir/services.json. A missing file gets fresh placeholders, written at once when
// `create` holds; otherwise the caller writes them with SaveServiceSettings once it knows the
// run goes on (a run that ends on bad input leaves the data folder as it was).
ServiceSettingsResult LoadServiceSettings(const std::filesystem::path& dataDir, bool create = true);
// Writes dir/services.json owner-only; false with a message when it cannot.
bool SaveServiceSettings(const std::filesystem::path& dataDir, const ServiceSettings& settings,
                         std::string& error);
// Settings with fresh random placeholder values and the default simulation (tests).
ServiceSettings PlaceholderServiceSettings();

// Forms of the values (checked when the file is read).
bool IsSdkKeyForm(const std::string& value);
bool IsAdUnitForm(const std::string& value);
bool IsDeviceIdForm(const std::string& value);
bool IsLowerHexForm(const std::string& value, std::size_t length);

}  // namespace Platform
