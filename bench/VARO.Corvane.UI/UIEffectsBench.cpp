// 50 coins of a UI burst flying into the wallet: a frame of the scene (the particle step and,
// in the first case, the pull towards the wallet) plus the UI draw list that shows them, with
// heap allocations per frame. The baseline is the same burst without the pull, so the ratio is
// what the pull adds. The pull and the particles' draw items allocate nothing once warm; the one
// allocation per frame both cases show is the draw list's own (its std::stable_sort of the root
// canvases takes a scratch buffer from the heap).

#include "Engine/Canvas.h"
#include "Engine/Log.h"
#include "Engine/ParticleSystem.h"
#include "Engine/Random.h"
#include "Engine/Scene.h"
#include "Engine/Screen.h"
#include "Engine/ScreenBatch.h"
#include "Engine/Time.h"
#include "Engine/UIDrawList.h"
#include "Engine/UIParticleRenderer.h"
#include "Engine/UIRect.h"
#include "Varo/UI/SafeAreaRectTransform.h"
#include "Varo/UI/UIParticleTargetFollow.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kCoins = 50;

struct Fixture {
    explicit Fixture(bool pull) {
        Engine::Time::Reset();
        Engine::Random::Seed(3);
        Engine::Screen::Reset();
        Engine::GameObject* canvas = scene.CreateGameObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        Engine::GameObject* safe = Box(canvas, "SafeArea", {0, 0, 1280, 720});
        safe->AddComponent<Varo::UI::SafeAreaRectTransform>();
        Engine::GameObject* wallet = Box(safe, "Wallet", {40, 600, 200, 80});
        Engine::GameObject* burst = Box(safe, "Burst", {620, 340, 40, 40});
        system = burst->AddComponent<Engine::ParticleSystem>();
        system->playOnAwake = false;
        system->rateOverTime = 0.f;
        system->maxParticles = 100;
        system->shape.type = Engine::ParticleShapeType::Sphere;
        system->startLifetime = {1.5f, 2.f};
        system->startSpeed = {60.f, 120.f};
        system->startSize = {12.f, 12.f};
        burst->AddComponent<Engine::UIParticleRenderer>()->sprite = "coin";
        if (pull) {
            auto* follow = burst->AddComponent<Varo::UI::UIParticleTargetFollow>();
            follow->SetGoal(wallet);
            follow->SetStartLifeRatio(0.1f);
            follow->SetMagnetMultiplier(12.f);
        }
    }
    Engine::GameObject* Box(Engine::GameObject* parent, const char* name, Engine::Rect r) {
        Engine::GameObject* go = scene.CreateGameObject(name, parent);
        auto* ui = go->AddComponent<Engine::UIRect>();
        ui->SetAnchors({0, 0}, {0, 0});
        ui->SetAnchoredPosition(r.center());
        ui->SetSizeDelta(r.size());
        return go;
    }
    // A frame as the game plays it: the burst kept at 50 coins, the scene, the UI's draw list.
    void Frame() {
        if (system->particleCount() < kCoins) system->Emit(kCoins - system->particleCount());
        scene.Frame(1.f / 60);
        list.Build(scene, nullptr, metrics);
        benchmark::DoNotOptimize(list.items().data());
    }

    Engine::Scene scene;
    Engine::ParticleSystem* system = nullptr;
    Engine::UIDrawList list;
    Engine::ScreenBatch metrics;
};

void Run(benchmark::State& state, bool pull) {
    Fixture f(pull);
    for (int i = 0; i < 240; ++i)  // warm: buffers at their working size
        f.Frame();
    const Bench::Allocations before = Bench::AllocationCounts();
    for (auto _ : state)
        f.Frame();
    Bench::ExpectNoAllocations(state, before, state.iterations());
    state.counters["coins_drawn"] = static_cast<double>(f.list.items().size());
}

void BM_CoinBurstPulledIntoTheWallet(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_CoinBurstPulledIntoTheWallet);

void BM_CoinBurstWithoutPull(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_CoinBurstWithoutPull);

}  // namespace

BENCHMARK_MAIN();
