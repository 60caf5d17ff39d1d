// Tween costs:
//   - one frame of 10,000 running transform tweens, and of 10,000 custom float tweens;
//   - steady churn: 1,000 short tweens started and finished every frame on a warm pool;
//   - heap allocations per frame in both (global operator new is counted here).

#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Engine/Tweens.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr int kCount = 10000;
constexpr float kDt = 1.f / 60;

struct Gauge : Engine::Component {
    float fill = 0.f;
};

void Report(benchmark::State& state, const Bench::Allocations& before, long long perFrameItems) {
    // The check first: adding a counter allocates.
    Bench::ExpectNoAllocations(state, before, state.iterations());
    state.counters["ns_per_tween"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(perFrameItems),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TransformTweens10k(benchmark::State& state) {
    Engine::Time::Reset();
    Engine::Scene scene;
    for (int i = 0; i < kCount; ++i) {
        auto& t = scene.CreateGameObject("Mover")->transform();
        // Long enough never to finish inside the benchmark.
        Engine::Tweens::MoveTo(t, {float(i), 1.f, 2.f}, 1e9f).SetEase(Engine::Ease::OutBack);
    }
    scene.Frame(kDt);
    const Bench::Allocations before = Bench::AllocationCounts();
    for (auto _ : state)
        scene.Frame(kDt);
    Report(state, before, kCount);
}
BENCHMARK(BM_TransformTweens10k);

void BM_CustomFloatTweens10k(benchmark::State& state) {
    Engine::Time::Reset();
    Engine::Scene scene;
    for (int i = 0; i < kCount; ++i) {
        Gauge* g = scene.CreateGameObject("Gauge")->AddComponent<Gauge>();
        Engine::Tweens::To(
            *g, [g] { return g->fill; }, [g](float v) { g->fill = v; }, 1.f, 1e9f);
    }
    scene.Frame(kDt);
    const Bench::Allocations before = Bench::AllocationCounts();
    for (auto _ : state)
        scene.Frame(kDt);
    Report(state, before, kCount);
}
BENCHMARK(BM_CustomFloatTweens10k);

// Every frame 1,000 tweens finish (with a completion call) and 1,000 new ones start.
void BM_Churn1k(benchmark::State& state) {
    Engine::Time::Reset();
    Engine::Scene scene;
    std::vector<Engine::Transform*> targets;
    for (int i = 0; i < 1000; ++i)
        targets.push_back(&scene.CreateGameObject("T")->transform());
    long long completed = 0;
    auto startAll = [&] {
        for (auto* t : targets)
            Engine::Tweens::ScaleTo(*t, 2.f, 0.f).OnComplete([&completed] { ++completed; });
    };
    for (int warm = 0; warm < 3; ++warm) {
        startAll();
        scene.Frame(kDt);
    }
    const Bench::Allocations before = Bench::AllocationCounts();
    for (auto _ : state) {
        startAll();
        scene.Frame(kDt);
    }
    Report(state, before, 1000);
    benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_Churn1k);

}  // namespace

BENCHMARK_MAIN();
