/*
 * Sends game events to the GameAnalytics client, which takes one float per design event. Each
 * single-parameter event therefore goes through ToFloat, which picks a conversion by the value's
 * stored type and yields none when no finite float fits; LogEvent then sends nothing. Level events
 * skip the conversion and pass the level as text.
 */
#include "Corvane/Analytics/GameAnalytics/GameAnalyticsEngine.h"

#include "Platform/GameAnalyticsClient.h"

#include "Engine/CharConv.h"
#include <cmath>
#include <limits>

namespace Corvane::Analytics::GameAnalytics {

namespace {

std::optional<float> FromDouble(double d) {
    // The range is tested before the cast because converting a double beyond the float range is
    // undefined. 1e39 is refused, as the largest float is about 3.4e38; a tiny 1e-60 passes and
    // becomes 0.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<float> FromText(const std::string& text) {
    // Surrounding white space is allowed, as number parsing of the platform allows it.
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    std::size_t end = text.find_last_not_of(" \t\r\n");
    // A text that is empty or all white space has no first character, and must leave before the
    // offsets are used as pointers.
    if (begin == std::string::npos) return std::nullopt;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    // from_chars takes a minus sign but no plus, so a plus is skipped by hand: " +2.5 " is trimmed
    // to "+2.5" and read as 2.5.
    if (*first == '+') ++first;
    double d = 0;
    const auto [at, error] = std::from_chars(first, last, d);
    // The whole trimmed text must be a number: "12abc" stops at the "a" and is refused, as is
    // "2,5" at the comma. Texts such as "inf" do parse and are refused by FromDouble.
    if (error != std::errc() || at != last) return std::nullopt;
    return FromDouble(d);
}

}  // namespace

std::optional<float> GameAnalyticsEngine::ToFloat(const AnalyticsValue& value) {
    struct Visitor {
        // Both integer types always fit the float range, so no check is needed, but precision is
        // lost above 2^24: 16777217 becomes 16777216.
        std::optional<float> operator()(int v) const { return static_cast<float>(v); }
        std::optional<float> operator()(long long v) const { return static_cast<float>(v); }
        std::optional<float> operator()(float v) const {
            return std::isfinite(v) ? std::optional<float>(v) : std::nullopt;
        }
        std::optional<float> operator()(double v) const { return FromDouble(v); }
        std::optional<float> operator()(bool v) const { return v ? 1.f : 0.f; }
        std::optional<float> operator()(const std::string& v) const { return FromText(v); }
    };
    return std::visit(Visitor{}, value);
}

// The consent argument is not used here; submission is switched only by SetAnalyticsConsent. The
// callback runs before Setup returns, with this engine's identifier.
void GameAnalyticsEngine::Setup(Consent,
                                std::function<void(const std::string&)> onInitializationComplete) {
    Platform::GameAnalyticsClient::Current().Initialize();
    if (onInitializationComplete) onInitializationComplete("game_analytics");
}

void GameAnalyticsEngine::SetAnalyticsConsent(Consent consent) {
    Platform::GameAnalyticsClient::Current().SetEnabledEventSubmission(consent !=
                                                                       Consent::Disagree);
}

void GameAnalyticsEngine::LogEvent(const std::string& eventName, const std::string&,
                                   const AnalyticsValue& value) {
    const std::optional<float> number = ToFloat(value);
    if (!number) return;
    Platform::GameAnalyticsClient::Current().NewDesignEvent(eventName, *number);
}

void GameAnalyticsEngine::LogEvent(const std::string&, const AnalyticsParameters&) {}

void GameAnalyticsEngine::LogLevelStart(int level) {
    Platform::GameAnalyticsClient::Current().NewProgressionEvent(
        Platform::GameAnalyticsClient::ProgressionStatus::Start, std::to_string(level));
}

void GameAnalyticsEngine::LogLevelEnd(int level, bool success) {
    Platform::GameAnalyticsClient::Current().NewProgressionEvent(
        success ? Platform::GameAnalyticsClient::ProgressionStatus::Complete
                : Platform::GameAnalyticsClient::ProgressionStatus::Fail,
        std::to_string(level));
}

}  // namespace Corvane::Analytics::GameAnalytics
