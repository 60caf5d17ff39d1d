#pragma once
// One step of an OperationStack. A step starts in Execute() and signals the end of its work by
// raising OnOperationComplete, inside Execute() or later from a callback.

#include "Engine/Event.h"

#include <string>

class Operation {
public:
    virtual ~Operation() = default;

    // Raised once the step has finished its work.
    Engine::Event<> OnOperationComplete;

    // Starts the step; does nothing in the base.
    virtual void Execute() {}
    // The step's name in the runner's log lines: its class name ("WaitSeconds").
    virtual std::string Name() const;

protected:
    // Raises OnOperationComplete when someone listens.
    void NotifyComplete();
};
