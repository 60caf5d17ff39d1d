/*
 * Asks the platform prompt for its answer, stores it in PlayerConsent and passes a definite answer
 * on to the ad engine. All of it happens before completion is reported, so the step that follows
 * can already rely on the stored answer.
 */
#include "flow/ResolveConsentState.h"

#include "Platform/TrackingConsentPrompt.h"
#include "flow/AdManager.h"
#include "flow/PlayerConsent.h"

ResolveConsentState::~ResolveConsentState() = default;

void ResolveConsentState::Execute() {
    using Prompt = Platform::TrackingConsentPrompt;
    switch (Prompt::Current().Ask()) {
        case Prompt::Answer::Agree:
            PlayerConsent::Set(PlayerConsent::Answer::Agree);
            break;
        case Prompt::Answer::Disagree:
            PlayerConsent::Set(PlayerConsent::Answer::Disagree);
            break;
        case Prompt::Answer::NotAnswered:
            PlayerConsent::Set(PlayerConsent::Answer::NotAnswered);
            break;
    }
    // The ad engine started before the prompt was read; it hears the answer now.
    if (AdManager* ads = AdManager::Instance()) {
        // An unanswered prompt matches neither test, so the ad engine is sent nothing.
        if (PlayerConsent::Get() == PlayerConsent::Answer::Agree)
            ads->RefreshConsent(Corvane::Advertise::Consent::Agree);
        if (PlayerConsent::Get() == PlayerConsent::Answer::Disagree)
            ads->RefreshConsent(Corvane::Advertise::Consent::Disagree);
    }
    NotifyComplete();
}
