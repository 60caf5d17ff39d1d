#pragma once
// Stand-in for the Singular attribution client: started once with the install's keys and the
// data-sharing limit that follows the player's consent. It records the start (never the keys)
// to <data-dir>/analytics/singular.jsonl.

#include "Platform/JsonLinesRecorder.h"

#include <string>

namespace Platform {

class AttributionClient {
public:
    explicit AttributionClient(JsonLinesRecorder& recorder) : m_recorder(recorder) {}

    // A second start is ignored, as the client ignores it.
    void Start(const std::string& apiKey, const std::string& secret, bool limitDataSharing);
    bool Started() const { return m_started; }
    bool LimitDataSharing() const { return m_limitDataSharing; }

    static AttributionClient& Current();
    static void SetCurrent(AttributionClient* client);

private:
    JsonLinesRecorder& m_recorder;
    bool m_started = false;
    bool m_limitDataSharing = false;
};

}  // namespace Platform
