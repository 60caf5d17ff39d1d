#pragma once
// The one entry point through which the game reports to analytics. Setup registers engines
// and starts them; each engine gets the consent as soon as it reports ready. Every event is
// handed at once to every registered engine, in registration order; the facade neither
// queues nor filters (an engine that is not ready, or has no consent, drops the event
// itself). Before Setup, events go nowhere. Calling Setup twice registers the engines twice.
// An exception thrown by an engine ends the fan-out of that event and reaches the caller.

#include "Corvane/Analytics/IAnalyticsEngine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Corvane::Analytics {

class Analytics {
public:
    // Registers and starts the engines; onEngineInitializationComplete (may be none) hears
    // each engine's identifier once that engine is ready and has its consent.
    static void Setup(Consent consent,
                      const std::vector<std::shared_ptr<IAnalyticsEngine>>& engines,
                      std::function<void(const std::string&)> onEngineInitializationComplete);

    static void LogEvent(const std::string& eventName, const std::string& parameterName,
                         const AnalyticsValue& value);
    static void LogEvent(const std::string& eventName, const AnalyticsParameters& parameters);
    static void LogLevelStart(int level);
    static void LogLevelEnd(int level, bool success);

    // The registered engines, in order.
    static const std::vector<std::shared_ptr<IAnalyticsEngine>>& Engines();
    // Forgets every engine (a new run, tests).
    static void Reset();

private:
    static Analytics& SharedInstance();
    std::vector<std::shared_ptr<IAnalyticsEngine>> _engines;
};

}  // namespace Corvane::Analytics
