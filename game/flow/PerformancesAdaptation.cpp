/*
 * Turns the adapter's announcement into this step's own completion.
 */
#include "flow/PerformancesAdaptation.h"

#include "Engine/Log.h"
#include "flow/PerfAdapter.h"

void PerformancesAdaptation::Execute() {
    PerfAdapter* adapter = PerfAdapter::Instance();
    if (!adapter) {
        Engine::Log::Warning("PerformancesAdaptation: no PerfAdapter in the scene; skipped");
        NotifyComplete();
        return;
    }
    // Connected before Optimize, so even an announcement raised within that call reaches the step.
    m_optimized =
        adapter->OnPerformancesOptimized.Connect(this, &PerformancesAdaptation::OnOptimized);
    adapter->Optimize();
}

void PerformancesAdaptation::OnOptimized() {
    // A later adaptation must not complete this step again.
    m_optimized.Disconnect();
    Engine::Log::Info("Init Complete");
    NotifyComplete();
}
