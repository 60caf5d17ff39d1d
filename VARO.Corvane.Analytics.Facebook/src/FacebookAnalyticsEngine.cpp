/*
 * Sends game events to the Facebook client, with _userConsent as the gate that each logging method
 * checks first. Setup opens the gate through SetAnalyticsConsent, either at once or in the
 * client's initialisation callback. Values pass through Plain, which reduces them to the types the
 * client takes.
 */
#include "Corvane/Analytics/Facebook/FacebookAnalyticsEngine.h"

#include "Engine/Log.h"
#include "Platform/FacebookClient.h"

namespace Corvane::Analytics::Facebook {

namespace {

// Widens numbers, int to long long and float to double, and leaves the rest as they are. The bool
// overload is needed: without it a bool would be promoted to int and sent as a number.
Platform::AnalyticsClientValue Plain(const AnalyticsValue& value) {
    struct Visitor {
        Platform::AnalyticsClientValue operator()(int v) const { return static_cast<long long>(v); }
        Platform::AnalyticsClientValue operator()(long long v) const { return v; }
        Platform::AnalyticsClientValue operator()(float v) const { return static_cast<double>(v); }
        Platform::AnalyticsClientValue operator()(double v) const { return v; }
        Platform::AnalyticsClientValue operator()(bool v) const { return v; }
        Platform::AnalyticsClientValue operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace

void FacebookAnalyticsEngine::Setup(
    Consent consent, std::function<void(const std::string&)> onInitializationComplete) {
    Platform::FacebookClient& client = Platform::FacebookClient::Current();
    if (!client.IsInitialized()) {
        // The callback may come after the engine is gone; the weak token lets it notice that
        // before it touches this.
        std::weak_ptr<bool> alive = m_alive;
        client.Init([this, alive, consent, done = std::move(onInitializationComplete)] {
            if (alive.expired()) return;
            // The callback does not by itself mean success, so the client is asked again. On
            // failure the consent is not applied and the gate stays as it was.
            if (Platform::FacebookClient::Current().IsInitialized()) SetAnalyticsConsent(consent);
            OnInitComplete(done);
        });
        // The completion callback has been moved into the lambda, so the path below, which
        // finishes before Setup returns, must not run as well.
        return;
    }
    if (_shouldTrackActivateApp) client.ActivateApp();
    SetAnalyticsConsent(consent);
    if (onInitializationComplete) onInitializationComplete("facebook_analytics");
}

void FacebookAnalyticsEngine::OnInitComplete(const std::function<void(const std::string&)>& done) {
    Platform::FacebookClient& client = Platform::FacebookClient::Current();
    if (!client.IsInitialized()) {
        Engine::Log::Warning("Failed to Initialize the Facebook SDK");
        return;
    }
    if (_shouldTrackActivateApp) client.ActivateApp();
    if (done) done("facebook_analytics");
}

void FacebookAnalyticsEngine::SetAnalyticsConsent(Consent consent) {
    // Unknown counts as consent here; only Disagree closes the gate. The client's advertiser ID
    // collection follows the same flag.
    _userConsent = consent != Consent::Disagree;
    Platform::FacebookClient::Current().SetAdvertiserIDCollectionEnabled(_userConsent);
}

void FacebookAnalyticsEngine::LogEvent(const std::string& eventName,
                                       const std::string& parameterName,
                                       const AnalyticsValue& value) {
    if (!_userConsent) return;
    Platform::FacebookClient::Current().LogAppEvent(eventName, std::nullopt,
                                                    {{parameterName, Plain(value)}});
}

void FacebookAnalyticsEngine::LogEvent(const std::string& eventName,
                                       const AnalyticsParameters& parameters) {
    if (!_userConsent) return;
    // Keeps the parameters in their given order; an empty list still sends the event.
    Platform::AnalyticsClientParameters plain;
    plain.reserve(parameters.size());
    for (const auto& [name, value] : parameters)
        plain.emplace_back(name, Plain(value));
    Platform::FacebookClient::Current().LogAppEvent(eventName, std::nullopt, plain);
}

void FacebookAnalyticsEngine::LogLevelStart(int level) {
    if (!_userConsent) return;
    Platform::FacebookClient::Current().LogAppEvent("level_start", std::nullopt,
                                                    {{"fb_level", static_cast<long long>(level)}});
}

// A lost level goes out under the same event name and differs only in "fb_success": level 12 lost
// sends 12 and false.
void FacebookAnalyticsEngine::LogLevelEnd(int level, bool success) {
    if (!_userConsent) return;
    Platform::FacebookClient::Current().LogAppEvent(
        "fb_mobile_level_achieved", std::nullopt,
        {{"fb_level", static_cast<long long>(level)}, {"fb_success", success}});
}

}  // namespace Corvane::Analytics::Facebook
