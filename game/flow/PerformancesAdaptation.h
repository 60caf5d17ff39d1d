#pragma once
// A boot step that lets the performance adapter find the render scale this machine holds its
// frame rate at, and completes when the adapter announces that it is done ("Init Complete").
// Without an adapter in the scene it completes at once.

#include "flow/Operation.h"

class PerformancesAdaptation : public Operation {
public:
    void Execute() override;

private:
    void OnOptimized();
    Engine::Connection m_optimized;
};
