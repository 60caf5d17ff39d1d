/*
 * Records each analytics call as a JSON line and stamps events with the collection switch as it
 * stands at that moment. The switch does not filter: an event logged with collection off is still
 * recorded, with "collected" false.
 */
#include "Platform/FirebaseAnalyticsClient.h"

namespace Platform {

namespace {
FirebaseAnalyticsClient* g_current = nullptr;
}

void FirebaseAnalyticsClient::SetAnalyticsCollectionEnabled(bool enabled) {
    m_collection = enabled;
    m_recorder.Record({{"call", "collection"}, {"enabled", enabled}});
}

void FirebaseAnalyticsClient::LogEvent(const std::string& name) {
    // The empty braces select the two-argument overload, so the line still has a "params" member.
    LogEvent(name, {});
}

void FirebaseAnalyticsClient::LogEvent(const std::string& name,
                                       const AnalyticsClientParameters& parameters) {
    m_recorder.Record({{"call", "event"},
                       {"name", name},
                       {"params", ToJson(parameters)},
                       {"collected", m_collection}});
}

FirebaseAnalyticsClient& FirebaseAnalyticsClient::Current() {
    static JsonLinesRecorder memory;
    static FirebaseAnalyticsClient fallback(memory);
    return g_current ? *g_current : fallback;
}

void FirebaseAnalyticsClient::SetCurrent(FirebaseAnalyticsClient* client) {
    // Null brings back the in-memory fallback; the pointer is not owned.
    g_current = client;
}

}  // namespace Platform
