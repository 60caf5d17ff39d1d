// Cost of the input step of a frame: an idle frame with fingers held, and a frame that applies
// a typical batch of window events (moves of two fingers; a key press every other frame, as a
// press spans two frames).

#include "Engine/InputState.h"

#include <benchmark/benchmark.h>

using namespace Engine;

namespace {

void BM_AdvanceHeldFingers(benchmark::State& state) {
    InputState input;
    for (int f = 0; f < 2; ++f)
        input.FeedTouch(f, TouchPhase::Began, {100.f * f, 100.f});
    input.AdvanceFrame();
    for (auto _ : state) {
        input.AdvanceFrame();
        benchmark::DoNotOptimize(input.GetTouch(0));
    }
}
BENCHMARK(BM_AdvanceHeldFingers);

void BM_AdvanceWithEvents(benchmark::State& state) {
    InputState input;
    for (int f = 0; f < 2; ++f)
        input.FeedTouch(f, TouchPhase::Began, {100.f * f, 100.f});
    input.AdvanceFrame();
    float x = 0;
    int frame = 0;
    for (auto _ : state) {
        x += 1.f;
        for (int m = 0; m < 4; ++m)
            for (int f = 0; f < 2; ++f)
                input.FeedTouch(f, TouchPhase::Moved, {x + m, 100.f * f});
        if (++frame % 2 == 0) input.FeedKeyPress(Key::Space);
        input.AdvanceFrame();
        benchmark::DoNotOptimize(input.GetKeyDown(Key::Space));
    }
    if (input.queuedCount() > 2) state.SkipWithError("events piled up");
}
BENCHMARK(BM_AdvanceWithEvents);

}  // namespace
