#pragma once
// Boot step, available but not in the boot list: asks the performance adapter to optimize and
// completes when it raises OnPerformancesOptimized, logging "Init Complete". Without an
// adapter in the scene it completes at once.

#include "flow/Operation.h"

class PerformancesAdaptation : public Operation {
public:
    ~PerformancesAdaptation() override;
    void Execute() override;

private:
    void OnPerformancesOptimized();
};
