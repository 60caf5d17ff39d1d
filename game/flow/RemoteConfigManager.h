#pragma once
// Tuning values that can change without a release: an in-app table of defaults, read with the
// kind of each key, and the published values fetched once at boot from the remote
// configuration service (Platform::RemoteConfigService).
//
// Init (the boot step InitRemoteConfig calls it once): the service's dependencies are checked;
// when they are unavailable, "Could not resolve all Firebase dependencies: <status>" and
// OnRemoteConfigReady at once. Otherwise the defaults go to the service, a fetch starts, and
// OnRemoteConfigReady is raised when the fetch's result has been handled or, at the latest,
// m_timeOut milliseconds of real time after the fetch started ("Firebase fetch timeout"),
// once either way. A fetch that succeeds after the time-out still switches the reads to the
// service's values from then on.
//
// Reads come from the defaults table until a fetch has come back successful, then from the
// service (which answers its in-app defaults for keys it does not publish). Every service
// answer arrives on the main thread through the dispatcher.
//
// A read of a key without a default, or of a kind the default cannot give, yields the neutral
// value ("", false, 0) as documented per read below; a fetched integer beyond the 32-bit range
// reads as the nearest 32-bit value.

#include "Engine/Event.h"
#include "Varo/Core/SingletonMB.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

// One default: a float, an int, a bool or a string.
using RemoteConfigValue = std::variant<float, int, bool, std::string>;
using RemoteConfigDefaultsTable = std::map<std::string, RemoteConfigValue, std::less<>>;

class RemoteConfigManager : public Varo::Core::SingletonMB<RemoteConfigManager> {
public:
    // Raised when the boot may go on (with the remote fetch).
    Engine::Event<> OnRemoteConfigReady;

    // Replaces the defaults table.
    void SetDefaultValue(RemoteConfigDefaultsTable defaultValues);
    // Starts the initialization; OnRemoteConfigReady is raised when it ends.
    void Init();
    // Starts one fetch (3 hours of cache expiration). onFetched is called after a successful
    // activation, after a failure, or on a pending result; onHandled once the fetch's result has
    // been handled (the end of the fetch's task).
    void FetchDataAsync(std::function<void()> onFetched, std::function<void()> onHandled = {});
    const RemoteConfigDefaultsTable& DefaultValues() const { return m_defaultValues; }

    // The text of the value: strings as they are, floats in the stored float form (240.0 reads
    // "240"), ints in decimal, bools "true" / "false"; "" for a key without a value.
    std::string GetStringValue(std::string_view key) const;
    // Bools as they are; numbers are true when not 0; strings when "true" or "1".
    bool GetBoolValue(std::string_view key) const;
    // Ints as they are; floats truncated towards zero (and clamped to the int range); bools 1
    // or 0; strings when the whole text is a decimal integer; otherwise 0.
    int GetIntValue(std::string_view key) const;
    // Floats as they are; ints and bools converted; strings when the whole text is a number;
    // otherwise 0.
    float GetFloatValue(std::string_view key) const;

    // Whether the values read come from the service: true once a fetch has succeeded, false
    // while the in-app defaults answer.
    bool IsFetchedFromRemote() const { return m_fetchedFromRemote; }
    // Longest wait for the first fetch, milliseconds.
    int TimeOut() const { return m_timeOut; }
    void SetTimeOut(int milliseconds) { m_timeOut = milliseconds; }

    // Cache expiration of a fetch, seconds.
    static constexpr double c_cacheExpiration = 3.0 * 60.0 * 60.0;

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_timeOut", m_timeOut);
    }

private:
    const RemoteConfigValue* Find(std::string_view key) const;
    // Raises OnRemoteConfigReady for this initialization, once.
    void EndInit(unsigned init, bool timedOut);

    RemoteConfigDefaultsTable m_defaultValues;
    int m_timeOut = 20000;  // milliseconds
    bool m_fetchedFromRemote = false;
    unsigned m_init = 0;        // the initialization in progress
    bool m_readyRaised = true;  // OnRemoteConfigReady was raised for it
};
