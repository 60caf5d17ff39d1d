/*
 * Moves each step from the waiting queue to a started list and lets its completion signal pull the
 * next one, so the run needs no loop or per-frame update.
 */
#include "flow/OperationStack.h"

#include "Engine/Log.h"

void OperationStack::AddOperation(std::unique_ptr<Operation> operation) {
    // Null steps are dropped here, since NextOperation dereferences what it takes.
    if (operation) m_operations.push_back(std::move(operation));
}

void OperationStack::Launch() {
    if (m_launched) return;
    m_launched = true;
    NextOperation();
}

void OperationStack::NextOperation() {
    if (m_operations.empty()) {
        Engine::Log::Info("Operation Stack Complete");
        if (OnComplete.HasListeners()) OnComplete.Raise();
        return;
    }
    // Only pointers move when this vector grows, so references to earlier steps stay valid during
    // nested calls.
    m_started.push_back(std::move(m_operations.front()));
    m_operations.pop_front();
    Operation& operation = *m_started.back();
    m_currentOperation = &operation;
    // Connected before Execute, so a completion raised inside it is heard.
    m_currentListener = operation.OnOperationComplete.Connect(
        [this, &operation] { OnOperationComplete(operation); });
    Engine::Log::Info("Starting : " + operation.Name());
    operation.Execute();
}

void OperationStack::OnOperationComplete(Operation& operation) {
    Engine::Log::Info("Operation Complete : " + operation.Name());
    // A second completion signal from the same step must not advance the run again.
    m_currentListener.Disconnect();
    NextOperation();
}
