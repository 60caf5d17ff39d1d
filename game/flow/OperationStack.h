#pragma once
// Runs steps strictly one after another, first added first, each starting only once the one
// before has raised its completion, and raises OnComplete once after the last. A step that
// completes inside its Execute() starts the next within the same call. Each run logs
// "Starting : <step>" and "Operation Complete : <step>" per step, then
// "Operation Stack Complete".
//
// A runner is filled and launched once. It owns its steps; they live as long as it does, so a
// step may complete while it is still inside its own Execute(). For the same reason the
// runner must not be destroyed from inside its own OnComplete: drop it later.

#include "Engine/Event.h"
#include "flow/Operation.h"

#include <deque>
#include <memory>
#include <vector>

class OperationStack {
public:
    OperationStack() = default;
    OperationStack(const OperationStack&) = delete;
    OperationStack& operator=(const OperationStack&) = delete;

    // Raised once, after the last step has completed.
    Engine::Event<> OnComplete;

    // Appends a step at the end of the list.
    void AddOperation(std::unique_ptr<Operation> operation);
    // Starts the run; a second call does nothing.
    void Launch();

    // The step that is running or ran last (none before the launch).
    Operation* CurrentOperation() const { return m_currentOperation; }
    // Steps not started yet.
    std::size_t PendingCount() const { return m_operations.size(); }

private:
    void NextOperation();
    void OnOperationComplete(Operation& operation);

    std::deque<std::unique_ptr<Operation>> m_operations;
    std::vector<std::unique_ptr<Operation>> m_started;  // kept alive until the runner goes
    Operation* m_currentOperation = nullptr;
    Engine::Connection m_currentListener;  // the current step's completion
    bool m_launched = false;
};
