#pragma once
// Stand-in for the GameAnalytics client: synchronous initialisation, the event-submission
// switch, design events (a name and a float) and progression events (a status and one
// progression text). Every call is recorded; events sent while submission is off carry
// "submitted": false.

#include "Platform/JsonLinesRecorder.h"

#include <string>

namespace Platform {

class GameAnalyticsClient {
public:
    enum class ProgressionStatus { Start, Complete, Fail };

    explicit GameAnalyticsClient(JsonLinesRecorder& recorder) : m_recorder(recorder) {}

    void Initialize();
    void SetEnabledEventSubmission(bool enabled);
    void NewDesignEvent(const std::string& name, float value);
    void NewProgressionEvent(ProgressionStatus status, const std::string& progression);
    bool Initialized() const { return m_initialized; }

    static GameAnalyticsClient& Current();
    static void SetCurrent(GameAnalyticsClient* client);

private:
    JsonLinesRecorder& m_recorder;
    bool m_initialized = false;
    bool m_submission = true;
};

}  // namespace Platform
