// The economy simulator's frame: the default level, headless, as `game --headless --autoplay`
// plays it (the bot steering the scripted stick, the whole scene frame stepped).
//   - BM_AutoplayFrame: one frame with the bot, after it has played a while; the bot's share of
//     the frame (its own step and the walk's steering) and the allocations it makes per frame,
//     every allocator counted, apart from the rest of the frame's;
//   - BM_LevelFrame: the same level in the same state, the bot stopped (the stick let go): what
//     the level costs on its own.
// opened:0 is the level as the bot leaves it after five minutes of play (about ten tiles
// bought); opened:1 the whole level: every tile for sale opened and every worker kind at its
// highest level once the game begins, then five minutes of play.

#include "AllocationCounter.h"
#include "Engine/Scene.h"
#include "Engine/SceneSystem.h"
#include "Engine/Screen.h"
#include "Engine/Time.h"
#include "GameBenchScene.h"
#include "Varo/Core/StateManager.h"
#include "app/ComponentRegistration.h"
#include "characters/ScriptedStick.h"
#include "characters/ScriptedWalk.h"
#include "demand/AIManager.h"
#include "lab/Autoplay.h"
#include "world/World.h"
#include "world/ground/GroundTile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr float kDt = 1.f / 60;
constexpr double kWarmSeconds = 300.0;

// The bot's two systems (its decisions, the walk's steering), stepped where the scene steps
// them, with their time and allocations counted apart.
class CountedBot : public Engine::SceneSystem {
public:
    CountedBot(Engine::Scene& scene, ScriptedStick& stick)
        : m_walk(scene, stick), m_autoplay(scene, m_walk, stick) {}

    void OnEndOfFrame() override {
        if (!playing) return;
        const auto start = std::chrono::steady_clock::now();
        const Bench::Allocations before = Bench::AllocationCounts();
        m_autoplay.OnEndOfFrame();
        const Bench::Allocations mid = Bench::AllocationCounts();
        m_walk.OnEndOfFrame();
        const long long a = (mid - before).Total(), w = (Bench::AllocationCounts() - mid).Total();
        allocations += a + w;
        walkAllocations += w;
        allocatingFrames += (a + w) > 0 ? 1 : 0;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    bool playing = true;
    long long allocations = 0;
    long long walkAllocations = 0;   // of them, the walk's
    long long allocatingFrames = 0;  // frames in which the bot allocated
    double seconds = 0.0;
    Autoplay& autoplay() { return m_autoplay; }

private:
    ScriptedWalk m_walk;
    Autoplay m_autoplay;
};

class Level {
public:
    explicit Level(bool opened) {
        Engine::Screen::SetResolution(1280, 720);
        AddEngineSystems(m_scene);
        m_stick = &m_scene.AddSystem<ScriptedStick>();
        m_bot = &m_scene.AddSystem<CountedBot>(m_scene, *m_stick);
        m_game.LoadDefaultLevel();
        bool forced = !opened;
        while (Engine::Time::time() < kWarmSeconds) {
            m_scene.Frame(kDt);
            const auto* states = Varo::Core::StateManager::Instance();
            if (!forced && states && states->CurrentState() == "game") {
                OpenEverything();
                forced = true;
            }
        }
    }
    // Every tile for sale open, every worker kind at its highest level: the level at the end
    // of an autoplay hour.
    static void OpenEverything() {
        for (const auto& handle : World::Instance()->Tiles())
            if (GroundTile* tile = handle.Get();
                tile && !tile->Unlocked() && tile->UnlockMode() != GroundUnlockMode::GateKeeper)
                tile->ForceUnlock(false);
        AIManager* ai = AIManager::Instance();
        for (const WorkerData& data : ai->WorkersConfig().Workers)
            while (ai->CanUpgradeWorker(data.WorkerId))
                ai->UpgradeWorkerLevel(data.WorkerId);
    }

    void StopBot() {
        m_bot->playing = false;
        m_stick->Release();
        for (int i = 0; i < 120; ++i)  // the player comes to a stand
            m_scene.Frame(kDt);
    }
    void Frame() { m_scene.Frame(kDt); }
    CountedBot& bot() { return *m_bot; }
    int Unlocked() const { return static_cast<int>(m_bot->autoplay().Record().unlocks.size()); }

private:
    GameBenchScene m_game{1};
    Engine::Scene& m_scene = m_game.scene();
    ScriptedStick* m_stick = nullptr;
    CountedBot* m_bot = nullptr;
};

void BM_AutoplayFrame(benchmark::State& state) {
    Level level(state.range(0) != 0);
    CountedBot& bot = level.bot();
    bot.allocations = bot.walkAllocations = bot.allocatingFrames = 0;
    bot.seconds = 0.0;
    const Bench::Allocations before = Bench::AllocationCounts();
    for (auto _ : state)
        level.Frame();
    const double frames = static_cast<double>(state.iterations());
    const long long all = (Bench::AllocationCounts() - before).Total();
    state.counters["bot_us"] = bot.seconds * 1e6 / frames;
    state.counters["bot_allocs_per_frame"] = static_cast<double>(bot.allocations) / frames;
    state.counters["walk_allocs_per_frame"] = static_cast<double>(bot.walkAllocations) / frames;
    // Frames in which the bot allocated at all: a new goal's log line and way.
    state.counters["bot_allocating_frames"] = static_cast<double>(bot.allocatingFrames);
    state.counters["rest_allocs_per_frame"] = static_cast<double>(all - bot.allocations) / frames;
    state.counters["tiles_open"] = level.Unlocked();
}
BENCHMARK(BM_AutoplayFrame)
    ->ArgName("opened")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3600);

void BM_LevelFrame(benchmark::State& state) {
    Level level(state.range(0) != 0);
    level.StopBot();
    const Bench::Allocations before = Bench::AllocationCounts();
    for (auto _ : state)
        level.Frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>((Bench::AllocationCounts() - before).Total()) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelFrame)
    ->ArgName("opened")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3600);

}  // namespace

BENCHMARK_MAIN();
