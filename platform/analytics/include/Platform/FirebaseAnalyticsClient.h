#pragma once
// Stand-in for the Firebase Analytics client: collection switch and events with no, one or
// several typed parameters (text, 64-bit integer, double). Each call is recorded; an event
// received while collection is off is recorded with "collected": false, as the real client
// would keep it off the wire.

#include "Platform/AnalyticsValue.h"
#include "Platform/JsonLinesRecorder.h"

#include <string>

namespace Platform {

class FirebaseAnalyticsClient {
public:
    // The client's predefined names.
    static constexpr const char* EventLevelStart = "level_start";
    static constexpr const char* EventLevelEnd = "level_end";
    static constexpr const char* ParameterLevelName = "level_name";

    explicit FirebaseAnalyticsClient(JsonLinesRecorder& recorder) : m_recorder(recorder) {}

    void SetAnalyticsCollectionEnabled(bool enabled);
    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const AnalyticsClientParameters& parameters);
    bool CollectionEnabled() const { return m_collection; }

    // The client of this run: the one installed, or a memory-only default.
    static FirebaseAnalyticsClient& Current();
    static void SetCurrent(FirebaseAnalyticsClient* client);

private:
    JsonLinesRecorder& m_recorder;
    bool m_collection = true;
};

}  // namespace Platform
