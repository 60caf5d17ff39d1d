/*
 * Adds to the base worker's start a sequence lasting one frame.
 */
#include "demand/AIFarmWorker.h"

void AIFarmWorker::StartWork() {
    AIWorker::StartWork();
    StartSequence("WorkLoop", WorkLoop());
}

Engine::Sequence AIFarmWorker::WorkLoop() {
    co_await Engine::NextFrame{};
}
