#pragma once
// A worker of a farm resource: the hired unit's work loop (AIWorker) and nothing of its own.

#include "demand/AIWorker.h"

class AIFarmWorker : public AIWorker {
public:
    void ClearLoop() {}

    template <class V>
    void Visit(V& v) {
        AIWorker::Visit(v);
    }
};
