/*
 * Connects the boot sequence to the performance adapter: it starts an adaptation and completes on
 * the adapter's event.
 */
#include "flow/PerformancesAdaptation.h"

#include "Engine/Log.h"
#include "flow/PerfAdapter.h"

PerformancesAdaptation::~PerformancesAdaptation() {
    if (!m_listening) return;
    if (PerfAdapter* adapter = PerfAdapter::Instance())
        adapter->OnPerformancesOptimized.Unsubscribe(this, &PerformancesAdaptation::OnOptimized);
}

void PerformancesAdaptation::Execute() {
    PerfAdapter* adapter = PerfAdapter::Instance();
    if (!adapter) {
        Engine::Log::Warning("PerformancesAdaptation: no PerfAdapter in the scene; skipped");
        NotifyComplete();
        return;
    }
    // Tells the destructor that a subscription stands and has to be removed if the step goes away
    // early.
    m_listening = true;
    adapter->OnPerformancesOptimized.Subscribe(this, &PerformancesAdaptation::OnOptimized);
    adapter->Optimize();
}

void PerformancesAdaptation::OnOptimized() {
    // Another adaptation raises the same event, so the listener is removed before completing to
    // keep the step from signalling again.
    if (PerfAdapter* adapter = PerfAdapter::Instance())
        adapter->OnPerformancesOptimized.Unsubscribe(this, &PerformancesAdaptation::OnOptimized);
    m_listening = false;
    Engine::Log::Info("Init Complete");
    NotifyComplete();
}
