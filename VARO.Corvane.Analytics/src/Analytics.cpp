/*
 * Fans each call out to a list of engines held by one shared instance. Setup fills the list and
 * wraps the caller's callback, so that an engine's report of readiness first triggers its consent
 * and then the caller's notice.
 */
#include "Corvane/Analytics/Analytics.h"

namespace Corvane::Analytics {

Analytics& Analytics::SharedInstance() {
    static Analytics shared;
    return shared;
}

void Analytics::Setup(Consent consent,
                      const std::vector<std::shared_ptr<IAnalyticsEngine>>& engines,
                      std::function<void(const std::string&)> onEngineInitializationComplete) {
    for (const auto& engine : engines) {
        // Null entries are never stored, which lets the event loops call every engine without a
        // test.
        if (!engine) continue;
        // Registered before it starts, so an engine that completes inside its own Setup is already
        // listed when the callback runs.
        SharedInstance()._engines.push_back(engine);
        // An engine may keep this callback; a shared pointer in it would then make the engine own
        // itself and never be freed.
        std::weak_ptr<IAnalyticsEngine> weak = engine;
        engine->Setup(consent,
                      [weak, consent, onEngineInitializationComplete](const std::string& id) {
                          // If the engine is gone, the consent is skipped but the identifier is
                          // still passed on.
                          if (auto ready = weak.lock()) ready->SetAnalyticsConsent(consent);
                          if (onEngineInitializationComplete) onEngineInitializationComplete(id);
                      });
    }
}

void Analytics::LogEvent(const std::string& eventName, const std::string& parameterName,
                         const AnalyticsValue& value) {
    for (const auto& engine : SharedInstance()._engines)
        engine->LogEvent(eventName, parameterName, value);
}

void Analytics::LogEvent(const std::string& eventName, const AnalyticsParameters& parameters) {
    for (const auto& engine : SharedInstance()._engines)
        engine->LogEvent(eventName, parameters);
}

void Analytics::LogLevelStart(int level) {
    for (const auto& engine : SharedInstance()._engines)
        engine->LogLevelStart(level);
}

void Analytics::LogLevelEnd(int level, bool success) {
    for (const auto& engine : SharedInstance()._engines)
        engine->LogLevelEnd(level, success);
}

// The reference is to the live list, so later Setup and Reset calls show through it.
const std::vector<std::shared_ptr<IAnalyticsEngine>>& Analytics::Engines() {
    return SharedInstance()._engines;
}

void Analytics::Reset() {
    SharedInstance()._engines.clear();
}

}  // namespace Corvane::Analytics
