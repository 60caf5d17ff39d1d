#pragma once
// Boot step: reads the player's answer to the tracking-consent prompt (the platform's prompt
// stand-in), keeps it for the later steps (PlayerConsent) and tells the ad engine; at once.

#include "flow/Operation.h"

class ResolveConsentState : public Operation {
public:
    ~ResolveConsentState() override;
    void Execute() override;
};
