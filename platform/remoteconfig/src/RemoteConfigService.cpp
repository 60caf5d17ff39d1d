/*
 * Serves string-keyed configuration values read from a local JSON file, passing them through
 * fetched, active and default maps. A fetch parses the file on the worker and fills the fetched
 * map from a main-thread callback; activation copies that map over the active one, and a lookup
 * tries active, then defaults. The worker gets copies and hands back its result through a promise,
 * so the maps and the fetch information are touched by main-thread code without a lock. Values
 * stay text until a caller asks for a typed read.
 */
#include "Platform/RemoteConfigService.h"

#include "Engine/Log.h"
#include "Engine/Resources.h"

#include <algorithm>
#include <cctype>
#include "Engine/CharConv.h"
#include <cmath>
#include <fstream>
#include <future>
#include <limits>
#include <sstream>

namespace Platform {

namespace {

// Not owned: whoever installs a service must clear it with SetCurrent(nullptr) before destroying
// it.
RemoteConfigService* g_current = nullptr;

std::string Lower(std::string text) {
    // The cast to unsigned char matters because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::optional<double> WholeNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars does not accept a leading plus, so it is skipped here; "+5" reads as 5.
    if (first != last && *first == '+') ++first;
    double d = 0;
    const auto [at, error] = std::from_chars(first, last, d);
    // The parse must reach the end of the text, so "12abc" gives nothing. The isfinite test is
    // needed because from_chars accepts "inf" and "nan".
    if (text.empty() || error != std::errc() || at != last || !std::isfinite(d))
        return std::nullopt;
    return d;
}

}  // namespace

bool ConfigValue::BooleanValue() const {
    const std::string t = Lower(m_text);
    return t == "1" || t == "true" || t == "t" || t == "yes" || t == "y" || t == "on";
}

long long ConfigValue::LongValue() const {
    long long value = 0;
    const char* first = m_text.data();
    const char* last = first + m_text.size();
    if (first != last && *first == '+') ++first;
    const auto [at, error] = std::from_chars(first, last, value);
    // Integers are tried first because a double cannot hold every 64-bit value exactly. "12.9"
    // stops at the point and falls through to the number read below, which gives 12.
    if (!m_text.empty() && error == std::errc() && at == last) return value;
    // A fraction, an exponent, or a whole number beyond the 64-bit range: read as a number,
    // truncated, and beyond the range the nearest 64-bit value, not 0 (the reads above clamp
    // it again to their own range, so 1e30 reads as the largest value everywhere).
    const std::optional<double> d = WholeNumber(m_text);
    if (!d) return 0;
    constexpr double kRangeEnd = 9223372036854775808.0;  // 2^63, the first double past it
    // Casting a double outside the 64-bit range is undefined, so both ends are checked first. The
    // lower test is strict because -2^63 itself fits.
    if (*d >= kRangeEnd) return std::numeric_limits<long long>::max();
    if (*d < -kRangeEnd) return std::numeric_limits<long long>::min();
    return static_cast<long long>(*d);
}

double ConfigValue::DoubleValue() const {
    return WholeNumber(m_text).value_or(0.0);
}

RemoteConfigService::RemoteConfigService(std::filesystem::path publishedFile, Simulation simulation)
    : m_file(std::move(publishedFile)),
      m_simulation(std::move(simulation)),
      m_worker(std::make_unique<Engine::WorkerThread>()) {}

// Callbacks still queued on the main thread hold only a weak pointer to m_alive; it expires when
// the members are destroyed, and they then return before touching the service. Destroy the service
// on the main thread, as nothing locks between that check and the use of `this`.
RemoteConfigService::~RemoteConfigService() {
    m_worker.reset();  // its last results are fulfilled before the service goes
    *m_alive = false;
}

void RemoteConfigService::SetDefaultsAsync(std::map<std::string, std::string> defaults,
                                           std::function<void()> done) {
    std::weak_ptr<bool> alive = m_alive;
    Engine::MainThread::Post([this, alive, defaults = std::move(defaults), done = std::move(done)] {
        if (alive.expired()) return;
        m_defaults = defaults;
        if (done) done();
    });
}

// Runs on the worker, so it is static and touches no member. Success is signalled by `ok` alone:
// after a bad entry `values` may hold the keys read before it, and the caller must not use them.
RemoteConfigService::Parsed RemoteConfigService::ReadPublished(const std::filesystem::path& file) {
    Parsed parsed;
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) {
        parsed.ok = true;  // nothing published
        return parsed;
    }
    // Read as any data file is: a regular file within the bound, never a device or a FIFO.
    std::string why;
    const auto text = Engine::Resources::ReadFile(file, &why);
    if (!text) {
        parsed.error = file.string() + ": /: " + why;
        return parsed;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    const nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
    if (root.is_discarded()) {
        parsed.error = file.string() + ": /: not valid JSON";
        return parsed;
    }
    if (!root.is_object()) {
        parsed.error = file.string() + ": /: expected an object of published values";
        return parsed;
    }
    for (const auto& [key, value] : root.items()) {
        if (value.is_string()) {
            parsed.values[key] = value.get<std::string>();
        } else if (value.is_boolean()) {
            parsed.values[key] = value.get<bool>() ? "true" : "false";
        } else if (value.is_number()) {
            // Numbers are kept as their JSON text, so 0.5 becomes "0.5" and ConfigValue parses it
            // again on each typed read.
            parsed.values[key] = value.dump();
        } else {
            parsed.error = file.string() + ": /" + key + ": expected a number, a bool or a text";
            return parsed;
        }
    }
    parsed.ok = true;
    return parsed;
}

void RemoteConfigService::FetchAsync(double cacheExpirationSeconds,
                                     std::function<void(FetchTaskResult)> done) {
    // Copied so that changing the simulation while a fetch is under way does not affect that
    // fetch.
    const Simulation sim = m_simulation;
    if (sim.fetch == "never") return;  // the answer never comes
    // How the task ends is set apart from how the fetch went: `done` can get Completed while
    // Info() reports Failure, for instance after a malformed file. Callers need to look at both.
    FetchTaskResult task = FetchTaskResult::Completed;
    if (sim.task == "canceled") task = FetchTaskResult::Canceled;
    if (sim.task == "faulted") task = FetchTaskResult::Faulted;

    const double now = Engine::Time::realtimeSinceStartup();
    // A negative m_lastSuccess means no fetch has succeeded yet. An expiration of 0 always reads
    // the file, since the elapsed time is never below 0. With 60, a success at second 100 covers a
    // fetch at 130 but not one at 160.
    const bool cached = sim.fetch == "success" && m_lastSuccess >= 0.0 &&
                        now - m_lastSuccess < cacheExpirationSeconds;
    // The file is read on the worker; the result is delivered on the main thread after the
    // latency, waiting for the worker if it is not done yet, so the moment it arrives depends on
    // the real-time clock only, not on how the threads ran.
    auto result = std::make_shared<std::promise<Parsed>>();
    std::shared_future<Parsed> parsedLater = result->get_future().share();
    const std::filesystem::path file = m_file;
    m_worker->Submit([result, sim, cached, file] {
        Parsed parsed;
        if (sim.fetch == "success" && !cached)
            parsed = ReadPublished(file);
        else
            parsed.ok = sim.fetch == "success";
        result->set_value(std::move(parsed));
    });
    std::weak_ptr<bool> alive = m_alive;
    Engine::MainThread::PostAfter(sim.latency, [this, alive, parsedLater, sim, task, cached, done] {
        if (alive.expired()) return;
        // Blocks the main thread if the worker has not finished, so a slow read can outlast the
        // latency.
        const Parsed& parsed = parsedLater.get();
        ConfigInfo info;
        if (sim.fetch == "success" && parsed.ok) {
            info.lastFetchStatus = LastFetchStatus::Success;
            // A cached fetch carries an empty `values`; copying it would wipe what the earlier
            // fetch stored.
            if (!cached) {
                m_fetched = parsed.values;
                m_hasFetched = true;
            }
            m_lastSuccess = Engine::Time::realtimeSinceStartup();
        } else if (sim.fetch == "pending") {
            info.lastFetchStatus = LastFetchStatus::Pending;
        } else {
            info.lastFetchStatus = LastFetchStatus::Failure;
            info.lastFetchFailureReason = sim.fetch == "throttled" ? FetchFailureReason::Throttled
                                                                   : FetchFailureReason::Error;
            if (sim.fetch == "throttled")
                info.throttledEndTime =
                    std::chrono::system_clock::now() +
                    std::chrono::duration_cast<std::chrono::system_clock::duration>(
                        std::chrono::duration<double>(sim.throttleSeconds));
            if (!parsed.error.empty())
                Engine::Log::Warning("Remote config stand-in: " + parsed.error);
        }
        // Set before `done` runs, so the callback can read this fetch's outcome through Info().
        m_info = info;
        if (done) done(task);
    });
}

void RemoteConfigService::ActivateAsync(std::function<void(bool)> done) {
    std::weak_ptr<bool> alive = m_alive;
    Engine::MainThread::PostAfter(m_simulation.latency, [this, alive, done = std::move(done)] {
        if (alive.expired()) return;
        // m_hasFetched tells a fetch that published nothing from no fetch at all. The former
        // empties the active map, and reports a change if it held anything.
        const bool changed = m_hasFetched && m_fetched != m_active;
        // The whole map is replaced, not merged: a key gone from the file falls back to its
        // default after activation.
        if (m_hasFetched) m_active = m_fetched;
        if (done) done(changed);
    });
}

ConfigValue RemoteConfigService::GetValue(const std::string& key) const {
    // Presence decides, not content: an active value of empty text still hides the default.
    if (auto it = m_active.find(key); it != m_active.end()) return ConfigValue(it->second);
    if (auto it = m_defaults.find(key); it != m_defaults.end()) return ConfigValue(it->second);
    return ConfigValue();
}

RemoteConfigService& RemoteConfigService::Current() {
    // Built on first use with no file, so a fetch from it succeeds and publishes nothing.
    static RemoteConfigService fallback{std::filesystem::path{}};
    return g_current ? *g_current : fallback;
}

void RemoteConfigService::SetCurrent(RemoteConfigService* service) {
    g_current = service;
}

}  // namespace Platform
