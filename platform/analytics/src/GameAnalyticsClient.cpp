/*
 * Records design and progression events as JSON lines, each carrying the submission switch at the
 * time of the call. Neither initialization nor the switch holds an event back, so a reader tells
 * submitted events from the others by the "submitted" member.
 */
#include "Platform/GameAnalyticsClient.h"

namespace Platform {

namespace {
GameAnalyticsClient* g_current = nullptr;

const char* StatusName(GameAnalyticsClient::ProgressionStatus status) {
    switch (status) {
        case GameAnalyticsClient::ProgressionStatus::Start:
            return "start";
        case GameAnalyticsClient::ProgressionStatus::Complete:
            return "complete";
        case GameAnalyticsClient::ProgressionStatus::Fail:
            return "fail";
    }
    // Reached only by a value outside the enum, as each enumerator returns above; such a value
    // reads as "start".
    return "start";
}
}  // namespace

void GameAnalyticsClient::Initialize() {
    m_initialized = true;
    m_recorder.Record({{"call", "init"}});
}

void GameAnalyticsClient::SetEnabledEventSubmission(bool enabled) {
    // Affects later events only; lines already recorded keep the value they were written with.
    m_submission = enabled;
    m_recorder.Record({{"call", "event_submission"}, {"enabled", enabled}});
}

void GameAnalyticsClient::NewDesignEvent(const std::string& name, float value) {
    m_recorder.Record(
        {{"call", "design"}, {"name", name}, {"value", value}, {"submitted", m_submission}});
}

void GameAnalyticsClient::NewProgressionEvent(ProgressionStatus status,
                                              const std::string& progression) {
    m_recorder.Record({{"call", "progression"},
                       {"status", StatusName(status)},
                       {"progression", progression},
                       {"submitted", m_submission}});
}

GameAnalyticsClient& GameAnalyticsClient::Current() {
    static JsonLinesRecorder memory;
    static GameAnalyticsClient fallback(memory);
    return g_current ? *g_current : fallback;
}

void GameAnalyticsClient::SetCurrent(GameAnalyticsClient* client) {
    // The client is borrowed: its owner should install null or another client before destroying
    // it, or Current returns a dangling reference.
    g_current = client;
}

}  // namespace Platform
