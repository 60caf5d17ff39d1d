/*
 * Forwards game events to the Firebase client, gated by one readiness flag. Setup starts an
 * asynchronous dependency check; its callback stores the app, raises the flag and only then
 * reports the engine's identifier. The four event methods test that flag first and convert their
 * values before handing them on. The consent passed to Setup is not read here: it takes effect
 * through SetAnalyticsConsent, which does not depend on the flag.
 */
#include "Corvane/Analytics/Firebase/FirebaseAnalyticsEngine.h"

#include "Engine/Log.h"
#include "Platform/FirebaseAnalyticsClient.h"
#include "Platform/FirebaseApp.h"

namespace Corvane::Analytics::Firebase {

namespace {

Platform::AnalyticsClientValue Typed(const AnalyticsValue& value) {
    // Each alternative of AnalyticsValue meets its exact overload. A new arithmetic alternative
    // such as unsigned needs its own, as the call would otherwise be ambiguous and not compile.
    struct Visitor {
        Platform::AnalyticsClientValue operator()(int v) const { return static_cast<long long>(v); }
        Platform::AnalyticsClientValue operator()(long long v) const { return v; }
        // Widening keeps the float's exact value, so 0.1f arrives as about 0.10000000149, not as
        // 0.1.
        Platform::AnalyticsClientValue operator()(float v) const { return static_cast<double>(v); }
        Platform::AnalyticsClientValue operator()(double v) const { return v; }
        Platform::AnalyticsClientValue operator()(bool v) const {
            return std::string(v ? "true" : "false");
        }
        Platform::AnalyticsClientValue operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace

void FirebaseAnalyticsEngine::Setup(
    Consent, std::function<void(const std::string&)> onInitializationComplete) {
    // Held weakly on purpose: a shared copy in the callback would keep the flag alive, and the
    // expiry test could never succeed.
    std::weak_ptr<bool> alive = m_alive;
    Platform::FirebaseApp::Current().CheckAndFixDependenciesAsync(
        [this, alive,
         done = std::move(onInitializationComplete)](Platform::DependencyStatus status) {
            // Must come before any member is touched, since `this` dangles once the engine is
            // destroyed.
            if (alive.expired()) return;
            if (status != Platform::DependencyStatus::Available) {
                Engine::Log::Error("Could not resolve all Firebase dependencies: " +
                                   std::string(Platform::DependencyStatusName(status)));
                return;
            }
            _firebaseApp = Platform::FirebaseApp::Current().DefaultInstance();
            // Raised before `done` runs, so an event logged from inside that callback already
            // passes the readiness test.
            _isReadyToUse = true;
            if (done) done("firebase_analytics");
        });
}

void FirebaseAnalyticsEngine::SetAnalyticsConsent(Consent consent) {
    Platform::FirebaseAnalyticsClient::Current().SetAnalyticsCollectionEnabled(consent !=
                                                                               Consent::Disagree);
}

void FirebaseAnalyticsEngine::LogEvent(const std::string& eventName,
                                       const std::string& parameterName,
                                       const AnalyticsValue& value) {
    if (!_isReadyToUse) return;
    Platform::FirebaseAnalyticsClient::Current().LogEvent(eventName,
                                                          {{parameterName, Typed(value)}});
}

void FirebaseAnalyticsEngine::LogEvent(const std::string& eventName,
                                       const AnalyticsParameters& parameters) {
    if (!_isReadyToUse) return;
    Platform::AnalyticsClientParameters typed;
    typed.reserve(parameters.size());
    // Order and repeated names are kept: one typed entry is added per table entry.
    for (const auto& [name, value] : parameters)
        typed.emplace_back(name, Typed(value));
    Platform::FirebaseAnalyticsClient::Current().LogEvent(eventName, typed);
}

void FirebaseAnalyticsEngine::LogLevelStart(int level) {
    if (!_isReadyToUse) return;
    Platform::FirebaseAnalyticsClient::Current().LogEvent(
        Platform::FirebaseAnalyticsClient::EventLevelStart,
        {{Platform::FirebaseAnalyticsClient::ParameterLevelName, std::to_string(level)}});
}

void FirebaseAnalyticsEngine::LogLevelEnd(int level, bool) {
    if (!_isReadyToUse) return;
    Platform::FirebaseAnalyticsClient::Current().LogEvent(
        Platform::FirebaseAnalyticsClient::EventLevelEnd,
        {{Platform::FirebaseAnalyticsClient::ParameterLevelName, std::to_string(level)}});
}

}  // namespace Corvane::Analytics::Firebase
