#include "flow/PerformancesAdaptation.h"

#include "Engine/Log.h"
#include "flow/PerfAdapter.h"

PerformancesAdaptation::~PerformancesAdaptation() {
    if (PerfAdapter* adapter = PerfAdapter::Instance())
        adapter->OnPerformancesOptimized.Unsubscribe(
            this, &PerformancesAdaptation::OnPerformancesOptimized);
}

void PerformancesAdaptation::Execute() {
    PerfAdapter* adapter = PerfAdapter::Instance();
    if (!adapter) {
        Engine::Log::Warning("PerformancesAdaptation: no PerfAdapter in the scene");
        NotifyComplete();
        return;
    }
    adapter->OnPerformancesOptimized.Subscribe(this,
                                               &PerformancesAdaptation::OnPerformancesOptimized);
    adapter->Optimize();
}

void PerformancesAdaptation::OnPerformancesOptimized() {
    if (PerfAdapter* adapter = PerfAdapter::Instance())
        adapter->OnPerformancesOptimized.Unsubscribe(
            this, &PerformancesAdaptation::OnPerformancesOptimized);
    Engine::Log::Info("Init Complete");
    NotifyComplete();
}
