#pragma once
// The analytics engine for Facebook app events. Setup initialises the client when it is not
// yet (the answer comes later, on the main thread): once initialised, the consent given to
// Setup is applied, the app activation is sent when asked for, and the engine reports ready;
// a client that fails to initialise logs "Failed to Initialize the Facebook SDK" and the
// engine never reports. Every event needs the user's consent (Unknown or Agree): events
// before consent is applied, or with Disagree, are dropped. Level events are "level_start"
// {"fb_level"} and "fb_mobile_level_achieved" {"fb_level", "fb_success"}.

#include "Corvane/Analytics/IAnalyticsEngine.h"

#include <memory>

namespace Corvane::Analytics::Facebook {

class FacebookAnalyticsEngine : public IAnalyticsEngine {
public:
    explicit FacebookAnalyticsEngine(bool trackActivateApp)
        : _shouldTrackActivateApp(trackActivateApp) {}

    void Setup(Consent consent,
               std::function<void(const std::string&)> onInitializationComplete) override;
    void SetAnalyticsConsent(Consent consent) override;
    void LogEvent(const std::string& eventName, const std::string& parameterName,
                  const AnalyticsValue& value) override;
    void LogEvent(const std::string& eventName, const AnalyticsParameters& parameters) override;
    void LogLevelStart(int level) override;
    void LogLevelEnd(int level, bool success) override;

    bool UserConsent() const { return _userConsent; }

private:
    void OnInitComplete(const std::function<void(const std::string&)>& done);

    bool _userConsent = false;
    bool _shouldTrackActivateApp;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Corvane::Analytics::Facebook
