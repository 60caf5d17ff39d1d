// The frame loop's own cost, each beside the bare work it wraps:
//   - Update of 10,000 components through the scene vs a plain loop of virtual calls on
//     objects made in another translation unit (so every call stays an indirect call);
//   - resuming 10,000 waiting sequences through the scheduler vs resuming bare coroutines;
//   - component lookups by a base type vs the dynamic_cast walk they replace;
//   - heap allocations per frame in steady state, every allocator counted: the benchmark
//     fails when a steady-state frame allocates.

#include "Engine/Scene.h"
#include "Engine/Time.h"

#include "AllocationCounter.h"
#include "BareObjects.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <coroutine>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kCount = 10000;
constexpr float kDt = 1.f / 60;

struct Counter : Engine::Component {
    long long n = 0;
    void Update() override { ++n; }
};

void BM_SceneUpdate10k(benchmark::State& state) {
    Engine::Time::Reset();
    Engine::Scene scene;
    for (int i = 0; i < kCount; ++i)
        scene.CreateGameObject("Counter")->AddComponent<Counter>();
    scene.Frame(kDt);  // Start runs here
    for (auto _ : state)
        scene.Frame(kDt);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneUpdate10k);

// The baseline: the same number of objects, one virtual call each, no engine around them.
// The objects come from another translation unit and their pointers pass through
// DoNotOptimize, so the compiler can neither see their type nor inline the call.
void BM_BareVirtualUpdate10k(benchmark::State& state) {
    std::vector<std::unique_ptr<BenchBare::Updatable>> objects;
    for (int i = 0; i < kCount; ++i)
        objects.push_back(BenchBare::MakeCounter());
    std::vector<BenchBare::Updatable*> list;
    for (auto& o : objects) {
        BenchBare::Updatable* p = o.get();
        benchmark::DoNotOptimize(p);
        list.push_back(p);
    }
    for (auto _ : state) {
        for (BenchBare::Updatable* o : list)
            o->Update();
        benchmark::ClobberMemory();
    }
    if (list.front()->Count() != static_cast<long long>(state.iterations()))
        state.SkipWithError("the bare loop did not update every object");
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareVirtualUpdate10k);

struct Host : Engine::Component {};

// Lookups: 1,000 objects with four components each, the one asked for (by its base) last.
struct Shape : Engine::Component {};
struct Circle : Shape {};
struct Tag1 : Engine::Component {};
struct Tag2 : Engine::Component {};
constexpr int kLookupObjects = 1000;

std::vector<Engine::GameObject*> LookupObjects(Engine::Scene& scene) {
    std::vector<Engine::GameObject*> objects;
    for (int i = 0; i < kLookupObjects; ++i) {
        Engine::GameObject* go = scene.CreateGameObject("Shape");
        go->AddComponent<Tag1>();
        go->AddComponent<Tag2>();
        go->AddComponent<Host>();
        go->AddComponent<Circle>();
        objects.push_back(go);
    }
    return objects;
}

void BM_GetComponentByBase1k(benchmark::State& state) {
    Engine::Scene scene;
    const auto objects = LookupObjects(scene);
    for (auto _ : state)
        for (Engine::GameObject* go : objects)
            benchmark::DoNotOptimize(go->GetComponent<Shape>());
    state.counters["ns_per_lookup"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kLookupObjects,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetComponentByBase1k);

// The baseline: the dynamic_cast walk over the same components.
void BM_DynamicCastByBase1k(benchmark::State& state) {
    Engine::Scene scene;
    const auto objects = LookupObjects(scene);
    for (auto _ : state)
        for (Engine::GameObject* go : objects) {
            Shape* found = nullptr;
            for (const auto& c : go->components())
                if ((found = dynamic_cast<Shape*>(c.get()))) break;
            benchmark::DoNotOptimize(found);
        }
    state.counters["ns_per_lookup"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kLookupObjects,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DynamicCastByBase1k);

Engine::Sequence EveryFrame(long long& n) {
    while (true) {
        ++n;
        co_await Engine::NextFrame{};
    }
}

void BM_SceneResume10kSequences(benchmark::State& state) {
    Engine::Time::Reset();
    Engine::Scene scene;
    long long n = 0;
    std::vector<Host*> hosts;
    for (int i = 0; i < kCount; ++i) {
        auto* host = scene.CreateGameObject("Host")->AddComponent<Host>();
        host->StartSequence("tick", EveryFrame(n));
    }
    scene.Frame(kDt);
    for (auto _ : state)
        scene.Frame(kDt);
    benchmark::DoNotOptimize(n);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneResume10kSequences);

// The baseline: bare coroutines that suspend every time, resumed from a plain list.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::abort(); }
    };
    std::coroutine_handle<promise_type> handle;
};

BareTask BareLoop(long long& n) {
    while (true) {
        ++n;
        co_await std::suspend_always{};
    }
}

void BM_BareResume10kCoroutines(benchmark::State& state) {
    long long n = 0;
    std::vector<std::coroutine_handle<>> handles;
    for (int i = 0; i < kCount; ++i)
        handles.push_back(BareLoop(n).handle);
    for (auto _ : state) {
        for (auto h : handles)
            h.resume();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(n);
    for (auto h : handles)
        h.destroy();
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareResume10kCoroutines);

Engine::Sequence Pulse(long long& n, float seconds) {
    while (true) {
        co_await Engine::WaitForSeconds{seconds};
        ++n;
        co_await Engine::NextFrame{};
        co_await Engine::EndOfFrame{};
    }
}

// A steady scene: updating components, sequences that wait in every way, objects switched
// off and on (which stops and restarts their sequences). Reports heap allocations per frame.
void BM_AllocationsPerFrameSteadyState(benchmark::State& state) {
    Engine::Time::Reset();
    Engine::Scene scene;
    long long n = 0;
    std::vector<Engine::GameObject*> toggled;
    for (int i = 0; i < kCount; ++i) {
        Engine::GameObject* go = scene.CreateGameObject("Unit");
        go->AddComponent<Counter>();
        auto* host = go->AddComponent<Host>();
        host->StartSequence("pulse", Pulse(n, 0.05f * static_cast<float>(i % 7)));
        if (i % 50 == 0) toggled.push_back(go);
    }
    auto frame = [&] {
        for (auto* go : toggled) {
            go->SetActive(!go->activeSelf());
            if (go->activeSelf()) go->GetComponent<Host>()->StartSequence("pulse", Pulse(n, 0.1f));
        }
        scene.Frame(kDt);
    };
    for (int i = 0; i < 120; ++i)
        frame();  // warm the pools and vectors
    long long frames = 0;
    const Bench::Allocations before = Bench::AllocationCounts();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    Bench::ExpectNoAllocations(state, before, frames);
}
BENCHMARK(BM_AllocationsPerFrameSteadyState);

}  // namespace

BENCHMARK_MAIN();
