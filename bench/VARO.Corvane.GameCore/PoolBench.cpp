// The pool against what it saves: handing 100 coins out and back through a warm pool vs
// cloning and destroying 100 coins, with heap allocations per cycle (global operator new is
// counted here). A warm pool should allocate nothing.

#include "Engine/Log.h"
#include "Engine/Resources.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Varo/Tools/Pool/Pool.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

using Varo::Tools::Pool::Pool;
using Varo::Tools::Pool::Poolable;

constexpr int kInUse = 100;

struct Coin : Poolable {
    int value = 0;
    void PoolInit() override { value = 1; }
    void PoolRelease() override { value = 0; }
};

struct Fixture {
    Fixture() {
        Engine::Time::Reset();
        Engine::Resources::SetAssetsRoot(IDLE_ASSETS_DIR);
        Engine::GameObject* templates = scene.CreateGameObject("Templates");
        templates->SetActive(false);
        Engine::GameObject* coinObject = scene.CreateGameObject("Coin", templates);
        coin = coinObject->AddComponent<Coin>();
        coin->SetPoolId("drop_coin");
        pool = scene.CreateGameObject("Pool")->AddComponent<Pool>();
        pool->RegisterObject(coin, kInUse);
        taken.reserve(kInUse);
    }
    Engine::Scene scene;
    Coin* coin = nullptr;
    Pool* pool = nullptr;
    std::vector<Poolable*> taken;
};

void BM_PoolCycle100(benchmark::State& state) {
    Fixture f;
    // One cycle first: lists and children vectors reach their working size.
    for (int i = 0; i < kInUse; ++i)
        f.taken.push_back(f.pool->GetObject("drop_coin"));
    for (Poolable* p : f.taken)
        f.pool->PoolObject(p);
    f.taken.clear();
    const Bench::Allocations before = Bench::AllocationCounts();
    for (auto _ : state) {
        for (int i = 0; i < kInUse; ++i)
            f.taken.push_back(f.pool->GetObject("drop_coin"));
        for (Poolable* p : f.taken)
            f.pool->PoolObject(p);
        f.taken.clear();
    }
    Bench::ExpectNoAllocations(state, before, state.iterations(), "allocs_per_cycle");
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kInUse,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PoolCycle100);

// The baseline the pool replaces: a fresh copy each time, destroyed when done.
void BM_CloneAndDestroy100(benchmark::State& state) {
    Fixture f;
    std::vector<Engine::GameObject*> copies;
    copies.reserve(kInUse);
    const long long before = Bench::AllocationCount();
    for (auto _ : state) {
        for (int i = 0; i < kInUse; ++i) {
            Engine::GameObject* copy = f.scene.Instantiate(f.coin->gameObject());
            copy->SetActive(true);
            copies.push_back(copy);
        }
        for (Engine::GameObject* copy : copies)
            f.scene.DestroyImmediate(copy);
        copies.clear();
    }
    state.counters["allocs_per_cycle"] = static_cast<double>(Bench::AllocationCount() - before) /
                                         static_cast<double>(state.iterations());
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kInUse,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CloneAndDestroy100);

}  // namespace

BENCHMARK_MAIN();
