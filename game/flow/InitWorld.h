#pragma once
// Boot step: builds the world from the scene and the save, then places the characters, then
// starts the customers, at once.
// A scene without a world or characters boots on without them (and says so in the log).

#include "flow/Operation.h"

class InitWorld : public Operation {
public:
    void Execute() override;
};
