// The frame loop's own cost, each beside the bare work it wraps:
//   - Update of 10,000 components through the scene vs a plain loop of virtual calls;
//   - resuming 10,000 waiting sequences through the scheduler vs resuming bare coroutines;
//   - heap allocations per frame in steady state (global operator new is counted here).

#include "Engine/Scene.h"
#include "Engine/Time.h"

#include "AllocationCounter.h"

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

// The baseline: the same objects, one virtual call each, no engine around them.
struct BareBase {
    virtual ~BareBase() = default;
    virtual void Update() = 0;
};
struct BareCounter : BareBase {
    long long n = 0;
    char pad[64];  // about the size of a component, so the memory walk is alike
    void Update() override { ++n; }
};

void BM_BareVirtualUpdate10k(benchmark::State& state) {
    std::vector<std::unique_ptr<BareBase>> objects;
    for (int i = 0; i < kCount; ++i)
        objects.push_back(std::make_unique<BareCounter>());
    std::vector<BareBase*> list;
    for (auto& o : objects)
        list.push_back(o.get());
    for (auto _ : state) {
        for (BareBase* o : list)
            o->Update();
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BareVirtualUpdate10k);

struct Host : Engine::Component {};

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
    const long long before = Bench::AllocationCount();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const long long allocations = Bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_AllocationsPerFrameSteadyState);

}  // namespace

BENCHMARK_MAIN();
