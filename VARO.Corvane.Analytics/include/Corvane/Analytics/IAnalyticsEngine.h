#pragma once
// One analytics service behind the facade: it starts the service, applies the consent and
// translates the four kinds of events into the service's calls.

#include "Corvane/Analytics/Consent.h"

#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Corvane::Analytics {

// A parameter value: a number, a bool or a text.
using AnalyticsValue = std::variant<int, long long, float, double, bool, std::string>;
// A parameter table, enumerated in the order its entries were added.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class IAnalyticsEngine {
public:
    virtual ~IAnalyticsEngine() = default;
    // Starts the service; once it is ready, calls onInitializationComplete with the engine's
    // identifier (an engine whose service fails never calls it).
    virtual void Setup(Consent consent,
                       std::function<void(const std::string&)> onInitializationComplete) = 0;
    // Applies the consent to the service.
    virtual void SetAnalyticsConsent(Consent consent) = 0;
    // An event with one parameter.
    virtual void LogEvent(const std::string& eventName, const std::string& parameterName,
                          const AnalyticsValue& value) = 0;
    // An event with a parameter table.
    virtual void LogEvent(const std::string& eventName, const AnalyticsParameters& parameters) = 0;
    // A level begins.
    virtual void LogLevelStart(int level) = 0;
    // A level ends, won or lost.
    virtual void LogLevelEnd(int level, bool success) = 0;
};

}  // namespace Corvane::Analytics
