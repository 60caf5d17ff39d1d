#pragma once
// Tuning values that can change without a release: an in-app table of defaults, read with the
// kind of each key. Reads come from the defaults table: nothing fetches values from a remote
// service, so IsFetchedFromRemote stays false.
//
// A read of a key without a default, or of a kind the default cannot give, yields the neutral
// value ("", false, 0) as documented per read below.

#include "Engine/Event.h"
#include "Varo/Core/SingletonMB.h"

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

    // Whether values came from a remote service: always false, as no fetch is made.
    bool IsFetchedFromRemote() const { return m_fetchedFromRemote; }
    // Longest wait for the first fetch, milliseconds.
    int TimeOut() const { return m_timeOut; }

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_timeOut", m_timeOut);
    }

private:
    const RemoteConfigValue* Find(std::string_view key) const;

    RemoteConfigDefaultsTable m_defaultValues;
    int m_timeOut = 20000;  // milliseconds
    bool m_fetchedFromRemote = false;
};
