// Particle costs: one frame of 20 looping systems holding 1,000 live particles each (emitting
// and dying every frame), and of 200 moving trails; heap allocations per frame in steady state
// (global operator new is counted here).

#include "Engine/ParticleSystem.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Engine/TrailRenderer.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr float kDt = 1.f / 60;

void BM_ParticleSystems20x1000(benchmark::State& state) {
    Engine::Time::Reset();
    Engine::Scene scene;
    for (int i = 0; i < 20; ++i) {
        auto* ps = scene.CreateGameObject("Fx")->AddComponent<Engine::ParticleSystem>();
        ps->startLifetime = {0.5f, 1.5f};
        ps->rateOverTime = 1000.f;  // about 1,000 alive at any time
        ps->gravityModifier = 1.f;
        ps->shape.type = Engine::ParticleShapeType::Sphere;
    }
    for (int i = 0; i < 180; ++i)
        scene.Frame(kDt);  // fill up
    const Bench::Allocations before = Bench::AllocationCounts();
    for (auto _ : state)
        scene.Frame(kDt);
    Bench::ExpectNoAllocations(state, before, state.iterations());
}
BENCHMARK(BM_ParticleSystems20x1000);

void BM_Trails200(benchmark::State& state) {
    Engine::Time::Reset();
    Engine::Scene scene;
    std::vector<Engine::Transform*> movers;
    for (int i = 0; i < 200; ++i) {
        auto* go = scene.CreateGameObject("Coin");
        go->AddComponent<Engine::TrailRenderer>()->time = 0.5f;
        movers.push_back(&go->transform());
    }
    auto step = [&] {
        for (auto* t : movers)
            t->Translate({0.2f, 0.f, 0.f});
        scene.Frame(kDt);
    };
    for (int i = 0; i < 120; ++i)
        step();
    const Bench::Allocations before = Bench::AllocationCounts();
    for (auto _ : state)
        step();
    Bench::ExpectNoAllocations(state, before, state.iterations());
}
BENCHMARK(BM_Trails200);

}  // namespace

BENCHMARK_MAIN();
