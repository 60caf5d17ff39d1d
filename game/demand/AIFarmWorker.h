#pragma once
// A worker of a farm resource. Its work loop is only a frame long: beyond standing with its
// attraction zone, farm workers have no routine yet.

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
