// What the interface costs a frame of the default level: the level as the game plays it (the
// whole scene frame: physics, characters, customers and workers, the view manager and every
// widget), then the UI pass as the window's renderer runs it on the CPU (the draw list of every
// canvas and its text and images laid into the screen batch). With the interface: the HUD, the
// hire view open over it and 50 coins of a burst flying into the wallet. Without it: the same
// level with the interface's canvas switched off (the world-space price labels of the tiles
// still drawn). Reports allocations per frame once warm, every allocator counted, apart for the
// scene frame (the game's own: customers come and go) and for the UI pass, which allocates only
// in the frames where a label's text changes (the benchmark fails when more than 1 % of the
// frames allocate).

#include "Engine/Camera.h"
#include "Engine/FontAtlas.h"
#include "Engine/GameObject.h"
#include "Engine/ParticleSystem.h"
#include "Engine/Renderer.h"
#include "Engine/Scene.h"
#include "Engine/Screen.h"
#include "Engine/ScreenBatch.h"
#include "Engine/UIDrawList.h"
#include "Varo/Core/StateManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "Varo/UI/UIManager.h"
#include "app/ComponentRegistration.h"

#include "AllocationCounter.h"
#include "GameBenchScene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr float kDt = 1.f / 60;
constexpr int kCoins = 50;

class Level {
public:
    explicit Level(bool ui) {
        Engine::Screen::SetResolution(1280, 720);
        AddEngineSystems(m_scene);
        m_game.LoadDefaultLevel();
        const std::string fonts = Engine::Renderer::kDefaultFontDirectory;
        m_fonts[0].Load(fonts + "/DejaVuSans.ttf");
        m_fonts[1].Load(fonts + "/DejaVuSans-Bold.ttf");
        m_batch.SetFont(Engine::FontWeight::Regular, &m_fonts[0], {});
        m_batch.SetFont(Engine::FontWeight::Bold, &m_fonts[1], {});

        // Boot to the menu, into the game (its view fully shown), coins to spend.
        auto* states = Varo::Core::StateManager::Instance();
        auto* views = Varo::UI::UIManager::Instance();
        for (int i = 0; i < 60 * 60 && states->CurrentState() != "menu"; ++i)
            m_scene.Frame(kDt);
        states->ChangeState("game");
        Varo::Inventory::InventoryManager::Instance()->AddCurrency("coin", 5000);
        for (int i = 0; i < 60 * 10; ++i) {
            const Varo::UI::UIView* current = views->CurrentView();
            if (current && current->Id() == "game" && current->Opacity() >= 1.f) break;
            m_scene.Frame(kDt);
        }
        if (ui) {
            views->OpenViewAdditive("grange");
            Engine::GameObject* burst =
                views->GetView("game")->gameObject().FindChild("SafeArea/CoinBurst");
            m_burst = burst ? burst->GetComponent<Engine::ParticleSystem>() : nullptr;
        } else {
            views->gameObject().SetActive(false);
        }
        m_camera = Engine::Camera::FindMain(m_scene);
    }

    // One frame: the scene, then the UI pass of the renderer (CPU side); the allocations of
    // each part are added up.
    void Frame() {
        if (m_burst && m_burst->particleCount() < kCoins)
            m_burst->Emit(kCoins - m_burst->particleCount());
        const Bench::Allocations start = Bench::AllocationCounts();
        m_scene.Frame(kDt);
        const Bench::Allocations scene = Bench::AllocationCounts();
        m_list.Build(m_scene, m_camera, m_batch);
        m_batch.Clear();
        m_list.Submit(m_batch, [](const Engine::UISprite&) { return Engine::TextureId{}; });
        benchmark::DoNotOptimize(m_batch.vertices().data());
        sceneAllocations += (scene - start).Total();
        const Bench::Allocations ui = Bench::AllocationCounts() - scene;
        uiPassAllocations += ui.Total();
        if (ui.Total() > 0) {
            ++uiPassAllocatingFrames;
            if (uiPassKinds.empty()) uiPassKinds = ui.Describe();
        }
    }

    long long sceneAllocations = 0;
    long long uiPassAllocations = 0;
    long long uiPassAllocatingFrames = 0;
    std::string uiPassKinds;  // the first frame's allocations of the UI pass, by kind

    std::size_t items() const { return m_list.items().size(); }
    int coins() const { return m_burst ? m_burst->particleCount() : 0; }

private:
    GameBenchScene m_game{5};
    Engine::Scene& m_scene = m_game.scene();
    Engine::FontAtlas m_fonts[2];
    Engine::ScreenBatch m_batch;
    Engine::UIDrawList m_list;
    Engine::Camera* m_camera = nullptr;
    Engine::ParticleSystem* m_burst = nullptr;
};

void Run(benchmark::State& state, bool ui) {
    Level level(ui);
    for (int i = 0; i < 600; ++i)  // warm: buffers at their working size
        level.Frame();
    level.sceneAllocations = level.uiPassAllocations = level.uiPassAllocatingFrames = 0;
    level.uiPassKinds.clear();
    for (auto _ : state)
        level.Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["scene_allocs_per_frame"] = static_cast<double>(level.sceneAllocations) / frames;
    state.counters["ui_pass_allocs_per_frame"] =
        static_cast<double>(level.uiPassAllocations) / frames;
    // A label whose text changes parses it again (a customer's new request, a price): those
    // frames allocate. A cost in every frame would show in about all of them.
    state.counters["ui_pass_allocating_frames"] = static_cast<double>(level.uiPassAllocatingFrames);
    if (level.uiPassAllocatingFrames * 100 > state.iterations())
        state.SkipWithError(
            ("the UI pass allocates in more than 1 % of the frames: " + level.uiPassKinds).c_str());
    state.counters["ui_items"] = static_cast<double>(level.items());
    state.counters["coins"] = level.coins();
}

void BM_FrameWithHudHireViewAndCoinBurst(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_FrameWithHudHireViewAndCoinBurst)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutInterface(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_FrameWithoutInterface)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
