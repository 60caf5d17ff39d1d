/*
 * Parses the simulated consent answer and gives access to the prompt in use, installed or default.
 */
#include "Platform/TrackingConsentPrompt.h"

namespace Platform {

namespace {
TrackingConsentPrompt* g_current = nullptr;
}

// The match is exact and case-sensitive: "Agree" gives nullopt, while an empty text gives
// NotAnswered, so callers can tell a bad setting from an absent one.
std::optional<TrackingConsentPrompt::Answer> TrackingConsentPrompt::Parse(std::string_view text) {
    if (text.empty()) return Answer::NotAnswered;
    if (text == "agree") return Answer::Agree;
    if (text == "disagree") return Answer::Disagree;
    return std::nullopt;
}

TrackingConsentPrompt& TrackingConsentPrompt::Current() {
    static TrackingConsentPrompt fallback;
    return g_current ? *g_current : fallback;
}

void TrackingConsentPrompt::SetCurrent(TrackingConsentPrompt* prompt) {
    g_current = prompt;
}

}  // namespace Platform
