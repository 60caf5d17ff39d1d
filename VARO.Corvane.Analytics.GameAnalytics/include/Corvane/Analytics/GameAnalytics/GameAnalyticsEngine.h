#pragma once
// The analytics engine for GameAnalytics. The client starts synchronously in Setup, so the
// engine reports ready at once and records from its creation on. Consent switches event
// submission (on for Unknown and Agree). A one-parameter event becomes a design event whose
// value is the parameter converted to a float (the parameter's name is not sent); a value that
// cannot be converted (a text that is no number, a number out of the float range) drops the
// event without a message. Table events do not reach GameAnalytics. Levels are progression
// events (start; complete or fail) with the level as text.

#include "Corvane/Analytics/IAnalyticsEngine.h"

#include <optional>

namespace Corvane::Analytics::GameAnalytics {

class GameAnalyticsEngine : public IAnalyticsEngine {
public:
    void Setup(Consent consent,
               std::function<void(const std::string&)> onInitializationComplete) override;
    void SetAnalyticsConsent(Consent consent) override;
    void LogEvent(const std::string& eventName, const std::string& parameterName,
                  const AnalyticsValue& value) override;
    void LogEvent(const std::string& eventName, const AnalyticsParameters& parameters) override;
    void LogLevelStart(int level) override;
    void LogLevelEnd(int level, bool success) override;

    // The float a value converts to, or none.
    static std::optional<float> ToFloat(const AnalyticsValue& value);
};

}  // namespace Corvane::Analytics::GameAnalytics
