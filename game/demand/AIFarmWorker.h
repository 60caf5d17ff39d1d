#pragma once
// A worker of a farm resource. Its work loop lasts one frame: a farm worker stands with its
// attraction zone and does nothing else.

#include "Engine/Sequence.h"
#include "demand/AIWorker.h"

class AIFarmWorker : public AIWorker {
public:
    void StartWork() override;
    void ClearLoop() {}

    template <class V>
    void Visit(V& v) {
        AIWorker::Visit(v);
    }

private:
    Engine::Sequence WorkLoop();
};
