#pragma once
// Stand-in for the Firebase Remote Config client. The published values come from a JSON file
// (one object, key to value: numbers, bools or texts), read and parsed on a worker thread at
// each fetch; every result comes back on the main thread through the dispatcher.
//
// What it keeps of the real service:
// - in-app defaults, answered for keys without an activated value;
// - fetch with a cache expiration: a fetch within that time of the last successful one is
//   served from the cache, without reading the file;
// - fetched values take effect only when activated;
// - the last fetch's information: status (success, failure, pending), failure reason
//   (throttled, error, none) and the end of the throttling period;
// - typed reads of one value (text, bool, 64-bit integer, double).
// A missing file is a successful fetch that publishes nothing; a malformed one is a failed
// fetch (reason error) whose cause is logged as a warning. The simulation sets the latency,
// forced failures, throttling, a pending result, how the task ends, and a fetch that never
// answers.

#include "Engine/MainThread.h"
#include "Engine/Time.h"
#include "Engine/WorkerThread.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Platform {

// One value as the service answers it, from its text.
class ConfigValue {
public:
    ConfigValue() = default;
    explicit ConfigValue(std::string text) : m_text(std::move(text)) {}
    const std::string& StringValue() const { return m_text; }
    // "1", "true", "t", "yes", "y", "on" (any case) are true.
    bool BooleanValue() const;
    // The whole text as a decimal integer (a number with a fraction is truncated, one beyond
    // the 64-bit range reads as the nearest 64-bit value); else 0.
    long long LongValue() const;
    // The whole text as a number; else 0.
    double DoubleValue() const;

private:
    std::string m_text;
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error };
enum class FetchTaskResult { Completed, Canceled, Faulted };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
    std::chrono::system_clock::time_point throttledEndTime{};
};

struct RemoteConfigServiceSimulation {
    std::string fetch = "success";   // "success", "failure", "throttled", "pending", "never"
    std::string task = "completed";  // "completed", "canceled", "faulted"
    double latency = 0.0;            // real seconds per fetch and per activation
    double throttleSeconds = 3600.0;
};

class RemoteConfigService {
public:
    using Simulation = RemoteConfigServiceSimulation;

    explicit RemoteConfigService(std::filesystem::path publishedFile, Simulation simulation = {});
    ~RemoteConfigService();

    // Replaces the in-app defaults (key to the value's text); `done` runs on the main thread.
    void SetDefaultsAsync(std::map<std::string, std::string> defaults,
                          std::function<void()> done = {});
    // Fetches the published values unless the cache is younger than cacheExpiration seconds;
    // `done` gets how the task ended, on the main thread.
    void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTaskResult)> done);
    // Makes the fetched values the active ones; `done` gets whether anything changed.
    void ActivateAsync(std::function<void(bool)> done);
    const ConfigInfo& Info() const { return m_info; }
    // The active value of the key, else its in-app default, else the empty value.
    ConfigValue GetValue(const std::string& key) const;

    Simulation& simulation() { return m_simulation; }
    const std::filesystem::path& publishedFile() const { return m_file; }

    static RemoteConfigService& Current();
    static void SetCurrent(RemoteConfigService* service);

private:
    struct Parsed {
        bool ok = false;
        std::string error;
        std::map<std::string, std::string> values;
    };
    static Parsed ReadPublished(const std::filesystem::path& file);

    std::filesystem::path m_file;
    Simulation m_simulation;
    std::map<std::string, std::string> m_defaults;
    std::map<std::string, std::string> m_fetched;
    std::map<std::string, std::string> m_active;
    bool m_hasFetched = false;
    double m_lastSuccess = -1.0;  // real seconds since start of the last successful fetch
    ConfigInfo m_info;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<Engine::WorkerThread> m_worker;
};

}  // namespace Platform
