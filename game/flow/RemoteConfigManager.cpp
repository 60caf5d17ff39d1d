/*
 * Serves typed configuration reads from one of two sources, a local table or the remote service,
 * chosen by m_fetchedFromRemote. Init chains a dependency check, the hand-over of the defaults and
 * a fetch, then races the fetch against a delay; both ends meet in EndInit, which lets only the
 * first one through. Callbacks hold a handle instead of a bare pointer and look the manager up
 * again, because it may have gone in the meantime. The helpers at the top convert a stored default
 * to the kind the caller asks for.
 */
#include "flow/RemoteConfigManager.h"

#include "Engine/Log.h"
#include "Engine/MainThread.h"
#include "Engine/Object.h"
#include "Engine/Time.h"
#include "Platform/FirebaseApp.h"
#include "Platform/RemoteConfigService.h"
#include "flow/FloatText.h"

#include "Engine/CharConv.h"
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

namespace {

// Merges several lambdas into one callable whose overloads std::visit picks by the type held. Each
// read lists all four types, so a new type in RemoteConfigValue must be handled in every visit.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 14).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// from_chars accepts no leading plus, so one is stripped first. The whole text must be used up:
// "+12" gives 12, while "12a", "5.5", an empty text or a number beyond int's range gives no value.
std::optional<int> TextToInt(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int ClampToInt(long long value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Shared by GetStringValue and the hand-over of defaults in Init, so a default has the same text
// in both places.
std::string ValueText(const RemoteConfigValue& value) {
    return std::visit(Overloaded{
                          [](float f) { return FloatToText(f); },
                          [](int i) { return std::to_string(i); },
                          [](bool b) { return std::string(b ? "true" : "false"); },
                          [](const std::string& s) { return s; },
                      },
                      value);
}

// The end of the throttling period as "YYYY-MM-DD HH:MM:SS" (universal time).
std::string DateTimeText(std::chrono::system_clock::time_point moment) {
    const std::time_t t = std::chrono::system_clock::to_time_t(moment);
    std::tm utc{};
    // The reentrant form fills the caller's struct, not a buffer shared between threads.
    gmtime_r(&t, &utc);
    char text[32];
    // A four-digit year gives 19 characters and a terminator, well within the buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}

// Casting a float outside int's range is undefined behaviour, so the bounds are tested first: 3e9
// gives the largest int, -2.7 gives -2.
int TruncateToInt(float value) {
    // 2^31: the smallest float above int's range (int's largest value is not a float).
    constexpr float kIntRangeEnd = -static_cast<float>(std::numeric_limits<int>::min());
    // NaN compares false with both bounds and would otherwise reach the cast.
    if (std::isnan(value)) return 0;
    if (value >= kIntRangeEnd) return std::numeric_limits<int>::max();
    if (value <= -kIntRangeEnd) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

void RemoteConfigManager::SetDefaultValue(RemoteConfigDefaultsTable defaultValues) {
    // The old table is replaced whole, not merged. The service receives the table only in Init's
    // dependency callback, so one set after that changes just the local reads.
    m_defaultValues = std::move(defaultValues);
}

void RemoteConfigManager::Init() {
    m_fetchedFromRemote = false;
    // Callbacks carry this number, so those left over from an earlier Init are recognised as stale
    // and ignored.
    const unsigned init = ++m_init;
    m_readyRaised = false;
    Engine::Handle<RemoteConfigManager> self = this;
    Platform::FirebaseApp::Current().CheckAndFixDependenciesAsync(
        [self, init](Platform::DependencyStatus status) {
            RemoteConfigManager* me = self.Get();
            if (!me || me->m_init != init) return;
            if (status != Platform::DependencyStatus::Available) {
                Engine::Log::Error("Could not resolve all Firebase dependencies: " +
                                   std::string(Platform::DependencyStatusName(status)));
                me->EndInit(init, false);
                return;
            }
            // The service is given text for every kind: the float 240.0 goes over as "240", the
            // bool true as "true".
            std::map<std::string, std::string> defaults;
            for (const auto& [key, value] : me->m_defaultValues)
                defaults.emplace(key, ValueText(value));
            Platform::RemoteConfigService::Current().SetDefaultsAsync(std::move(defaults));
            // The first callback is empty because the boot waits on the second, which runs
            // whatever status the fetch ended with.
            me->FetchDataAsync([] {},
                               [self, init] {
                                   if (RemoteConfigManager* m = self.Get()) m->EndInit(init, false);
                               });
            // Whichever ends first, the fetch's task or this delay, lets the boot go on.
            Engine::MainThread::PostAfter(me->m_timeOut / 1000.0, [self, init] {
                if (RemoteConfigManager* m = self.Get()) m->EndInit(init, true);
            });
        });
}

// Reached from the failed dependency check, the handled fetch and the delay. The number rejects a
// stale initialization and the flag rejects the later of two ends, so a delay that expires after a
// handled fetch logs nothing.
void RemoteConfigManager::EndInit(unsigned init, bool timedOut) {
    if (init != m_init || m_readyRaised) return;
    // Set before raising: a listener that calls Init again resets the flag, and setting it
    // afterwards would silence that new run.
    m_readyRaised = true;
    if (timedOut) Engine::Log::Error("Firebase fetch timeout");
    OnRemoteConfigReady.Raise();
}

// The task result is only logged; the service's last fetch status decides what happens next. An
// onFetched for a successful fetch waits for the activation callback, so it can come after
// onHandled.
void RemoteConfigManager::FetchDataAsync(std::function<void()> onFetched,
                                         std::function<void()> onHandled) {
    Engine::Handle<RemoteConfigManager> self = this;
    Platform::RemoteConfigService& service = Platform::RemoteConfigService::Current();
    service.FetchAsync(
        c_cacheExpiration, [self, onFetched, onHandled](Platform::FetchTaskResult task) {
            RemoteConfigManager* me = self.Get();
            if (!me) return;
            if (task == Platform::FetchTaskResult::Canceled)
                Engine::Log::Warning("Fetch canceled.");
            if (task == Platform::FetchTaskResult::Faulted)
                Engine::Log::Warning("Fetch encountered an error.");
            // Asked for again, since the current service can be replaced while a fetch is under
            // way.
            Platform::RemoteConfigService& svc = Platform::RemoteConfigService::Current();
            const Platform::ConfigInfo& info = svc.Info();
            switch (info.lastFetchStatus) {
                case Platform::LastFetchStatus::Success:
                    svc.ActivateAsync([self, onFetched](bool) {
                        RemoteConfigManager* m = self.Get();
                        if (!m) return;
                        if (onFetched) onFetched();
                        m->m_fetchedFromRemote = true;
                    });
                    me->m_fetchedFromRemote = true;
                    break;
                // Failure and pending leave m_fetchedFromRemote as it was, so values from an
                // earlier successful fetch stay in use; only Init resets it.
                case Platform::LastFetchStatus::Failure:
                    if (info.lastFetchFailureReason == Platform::FetchFailureReason::Throttled)
                        Engine::Log::Warning("Fetch throttled until " +
                                             DateTimeText(info.throttledEndTime));
                    else if (info.lastFetchFailureReason == Platform::FetchFailureReason::Error)
                        Engine::Log::Warning("Fetch failed for unknown reason");
                    if (onFetched) onFetched();
                    break;
                case Platform::LastFetchStatus::Pending:
                    if (onFetched) onFetched();
                    break;
            }
            // Tested because the argument defaults to an empty function, and calling one throws.
            if (onHandled) onHandled();
        });
}

// The table's transparent comparator allows a lookup by string_view without building a string. The
// pointer leads into the table, so it must not be kept across SetDefaultValue.
const RemoteConfigValue* RemoteConfigManager::Find(std::string_view key) const {
    auto it = m_defaultValues.find(key);
    return it == m_defaultValues.end() ? nullptr : &it->second;
}

std::string RemoteConfigManager::GetStringValue(std::string_view key) const {
    if (m_fetchedFromRemote)
        return Platform::RemoteConfigService::Current().GetValue(std::string(key)).StringValue();
    const RemoteConfigValue* value = Find(key);
    return value ? ValueText(*value) : std::string();
}

// The comparison of string defaults is exact, so "TRUE" and "yes" read as false.
bool RemoteConfigManager::GetBoolValue(std::string_view key) const {
    if (m_fetchedFromRemote)
        return Platform::RemoteConfigService::Current().GetValue(std::string(key)).BooleanValue();
    const RemoteConfigValue* value = Find(key);
    if (!value) return false;
    return std::visit(Overloaded{
                          [](float f) { return f != 0.f; },
                          [](int i) { return i != 0; },
                          [](bool b) { return b; },
                          [](const std::string& s) { return s == "true" || s == "1"; },
                      },
                      *value);
}

// A float default and its text differ here: 5.5 reads 5, but "5.5" is no whole integer and reads
// 0.
int RemoteConfigManager::GetIntValue(std::string_view key) const {
    if (m_fetchedFromRemote)
        return ClampToInt(
            Platform::RemoteConfigService::Current().GetValue(std::string(key)).LongValue());
    const RemoteConfigValue* value = Find(key);
    if (!value) return 0;
    return std::visit(Overloaded{
                          [](float f) { return TruncateToInt(f); },
                          [](int i) { return i; },
                          [](bool b) { return b ? 1 : 0; },
                          [](const std::string& s) { return TextToInt(s).value_or(0); },
                      },
                      *value);
}

// Large ints lose precision on the way to float: 16777217 reads as 16777216.
float RemoteConfigManager::GetFloatValue(std::string_view key) const {
    if (m_fetchedFromRemote)
        return static_cast<float>(
            Platform::RemoteConfigService::Current().GetValue(std::string(key)).DoubleValue());
    const RemoteConfigValue* value = Find(key);
    if (!value) return 0.f;
    return std::visit(Overloaded{
                          [](float f) { return f; },
                          [](int i) { return static_cast<float>(i); },
                          [](bool b) { return b ? 1.f : 0.f; },
                          [](const std::string& s) { return TextToFloat(s).value_or(0.f); },
                      },
                      *value);
}
