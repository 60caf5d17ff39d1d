#pragma once
// The analytics engine for Firebase Analytics. It becomes ready when the client's dependency
// check reports "Available" (on the main thread) and drops every event until then; an
// unavailable status is logged as "Could not resolve all Firebase dependencies: <status>" and
// the engine never reports ready. Consent switches collection: on for Unknown and Agree, off
// for Disagree. Values are typed: integers as integer parameters, floats and doubles as
// floating ones, anything else (bools, texts) as text. Level events use the client's
// predefined level-start / level-end events with the level as its level-name text; a level
// end carries no success information.

#include "Corvane/Analytics/IAnalyticsEngine.h"

#include <memory>
#include <optional>

namespace Corvane::Analytics::Firebase {

class FirebaseAnalyticsEngine : public IAnalyticsEngine {
public:
    void Setup(Consent consent,
               std::function<void(const std::string&)> onInitializationComplete) override;
    void SetAnalyticsConsent(Consent consent) override;
    void LogEvent(const std::string& eventName, const std::string& parameterName,
                  const AnalyticsValue& value) override;
    void LogEvent(const std::string& eventName, const AnalyticsParameters& parameters) override;
    void LogLevelStart(int level) override;
    void LogLevelEnd(int level, bool success) override;

    bool IsReadyToUse() const { return _isReadyToUse; }

private:
    std::optional<int> _firebaseApp;
    bool _isReadyToUse = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Corvane::Analytics::Firebase
