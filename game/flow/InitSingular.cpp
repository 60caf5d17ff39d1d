/*
 * Passes the service keys and the player's refusal to the attribution client. Consent is read once
 * here, so a later answer does not reach this Start call.
 */
#include "flow/InitSingular.h"

#include "Platform/AttributionClient.h"
#include "Platform/ServiceSettings.h"
#include "flow/PlayerConsent.h"

InitSingular::~InitSingular() = default;

void InitSingular::Execute() {
    const Platform::ServiceSettings& settings = Platform::ServiceSettings::Current();
    Platform::AttributionClient::Current().Start(
        settings.attributionApiKey, settings.attributionSecret, PlayerConsent::Refused());
    NotifyComplete();
}
