/*
 * Records the first start of the attribution client and keeps the data-sharing limit it was given;
 * Current serves the installed client or an in-memory fallback.
 */
#include "Platform/AttributionClient.h"

namespace Platform {

namespace {
AttributionClient* g_current = nullptr;
}

void AttributionClient::Start(const std::string& apiKey, const std::string& secret,
                              bool limitDataSharing) {
    // The first start wins: a later one changes neither the limit nor the record.
    if (m_started) return;
    m_started = true;
    m_limitDataSharing = limitDataSharing;
    // "has_keys" is true only when both texts are non-empty.
    m_recorder.Record({{"call", "start"},
                       {"has_keys", !apiKey.empty() && !secret.empty()},
                       {"limit_data_sharing", limitDataSharing}});
}

AttributionClient& AttributionClient::Current() {
    static JsonLinesRecorder memory;
    static AttributionClient fallback(memory);
    return g_current ? *g_current : fallback;
}

void AttributionClient::SetCurrent(AttributionClient* client) {
    g_current = client;
}

}  // namespace Platform
