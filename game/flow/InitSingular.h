#pragma once
// Boot step: starts the attribution service with the install's keys (service settings),
// limiting data sharing when the player refused tracking; it does not wait for the service.

#include "flow/Operation.h"

class InitSingular : public Operation {
public:
    ~InitSingular() override;
    void Execute() override;
};
