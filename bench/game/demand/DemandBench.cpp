// A busy level, headless: 100 machines with a customer working on each, 100 more customers in
// line, 500 coins in flight to the player, and the whole frame stepped (physics, navigation,
// animation, sequences, tweens).
//   - BM_DemandFrame: one frame in steady state, with the heap allocations per frame; with
//     coins:0 the coins stay in the pool, which isolates the customers' own cost;
//   - BM_DemandChurn: the same while one customer every 0.5 s is served, leaves and is
//     replaced from the spawning loop (customers handed back are reused): the allocations of
//     customers coming and going, per customer, once the pools have grown to their size, and
//     beside them the blocks the pools give out again (PoolHandOuts.h);
//   - BM_DemandScaling: the demand side alone (no coins in flight) at 50 to 800 customers
//     with half as many machines, the level growing with them; the frame's cost per customer
//     shows whether it scales;
//   - BM_DemandScalingChurn: the same sizes in play: customers served, leaving and replaced,
//     coins paid and picked up, throughout.

#include "AllocationCounter.h"
#include "Engine/AnimationComponents.h"
#include "Engine/NavMeshAgent.h"
#include "Engine/ParticlesComponents.h"
#include "Engine/PhysicsSystem.h"
#include "Engine/Random.h"
#include "Engine/SceneLoader.h"
#include "Engine/TweenSystem.h"
#include "Engine/UIComponents.h"
#include "GameBenchScene.h"
#include "PoolHandOuts.h"
#include "Varo/Core/GameCoreComponents.h"
#include "Varo/FX/FXComponents.h"
#include "Varo/Inputs/InputComponents.h"
#include "Varo/Inventory/InventoryComponents.h"
#include "Varo/Tools/Pool/Pool.h"
#include "actions/ActionComponents.h"
#include "app/ComponentRegistration.h"
#include "characters/CharacterComponents.h"
#include "characters/CharacterStack.h"
#include "characters/Collectible.h"
#include "characters/Player.h"
#include "demand/AIComponents.h"
#include "demand/AICustomer.h"
#include "demand/AIManager.h"
#include "demand/CharactersManager.h"
#include "demand/WaitingLine.h"
#include "world/World.h"
#include "world/WorldComponents.h"
#include "world/elements/StackItemElement.h"
#include "world/machines/MachineElement.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
constexpr float kDt = 1.f / 60;
constexpr int kCoins = 500;

// The size of a level: machines on a grid 8 units apart, the floor around them and the line.
struct LevelSize {
    int customers = 200;
    int machines = 100;
    int coins = kCoins;  // made ahead in the pool
    int Columns() const {
        int columns = 1;
        while (columns * columns < machines)
            ++columns;
        return columns;
    }
    // Half the floor's side: room for the grid and for the line, a unit a customer.
    float Half() const {
        const float grid = 8.f * static_cast<float>(Columns());
        const float line = static_cast<float>(customers - machines);
        return (std::max(grid, line) + 40.f) * 0.5f;
    }
    glm::vec3 MachinePosition(int i) const {
        const int columns = Columns();
        const float first = -4.f * static_cast<float>(columns - 1);
        return {first + 8.f * static_cast<float>(i % columns), 0.f,
                first + 8.f * static_cast<float>(i / columns)};
    }
};

json Machine(const LevelSize& size, int i) {
    const std::string name = "M" + std::to_string(i);
    const std::string path = "/World/Room1/Elements/" + name;
    const glm::vec3 at = size.MachinePosition(i);
    return {{"name", name},
            {"transform", {{"position", {at.x, 0, at.z}}}},
            {"components",
             {{{"type", "MachineElement"},
               {"m_autoRegisterTile", false},
               {"m_positionDummy", path + "/Dummy"},
               {"m_exitDummy", path + "/Exit"},
               {"m_characterAnimation", "Punch"}}}},
            {"children",
             {{{"name", "Dummy"}, {"transform", {{"position", {0, 0.3, 0}}}}},
              {{"name", "Exit"}, {"transform", {{"position", {2.5, 0, 0}}}}},
              {{"name", "Zone"},
               {"transform", {{"position", {0, 1, 0}}}},
               {"components",
                {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2.5, 2, 2.5}}},
                 {{"type", "SubTrigger"}}}}}}}};
}

std::string LevelText(const LevelSize& size) {
    const float half = size.Half();
    const float edge = half - 10.f;  // spawn, exit and line stand inside the floor's edge
    const float floor = 2.f * half;
    json elements = json::array();
    for (int i = 0; i < size.machines; ++i)
        elements.push_back(Machine(size, i));
    elements.push_back({{"name", "Wood"},
                        {"transform", {{"position", {half - 16.f, 0, half - 16.f}}}},
                        {"components",
                         {{{"type", "StackItemElement"},
                           {"m_autoRegisterTile", false},
                           {"m_boxContentId", "wood"},
                           {"m_contentPrice", 5}}}}});
    json kinds = json::array({{{"WorkerId", "visitor"}, {"Worker", "template:Customer"}}});
    json managers = json::array(
        {{{"name", "SaveManager"}, {"components", {{{"type", "SaveManager"}}}}},
         {{"name", "InventoryManager"}, {"components", {{{"type", "InventoryManager"}}}}},
         {{"name", "HapticManager"}, {"components", {{{"type", "HapticManager"}}}}},
         {{"name", "ParticleManager"}, {"components", {{{"type", "ParticleManager"}}}}},
         {{"name", "Pool"},
          {"components",
           {{{"type", "Pool"},
             {"m_pooledItems",
              {{{"m_template", "template:Coin"}, {"m_amount", size.coins}},
               {{"m_template", "template:Wood"}, {"m_amount", 20}}}}}}}},
         {{"name", "AIManager"},
          {"components", {{{"type", "AIManager"}, {"m_workersConfig", {{"Workers", kinds}}}}}}},
         {{"name", "CharactersManager"},
          {"components", {{{"type", "CharactersManager"}, {"m_player", "/Player"}}}}}});
    json world = {
        {"name", "World"},
        {"components", {{{"type", "World"}}}},
        {"children",
         {{{"name", "Floor"},
           {"components",
            {{{"type", "NavMeshSurface"}, {"size", {floor, 0.2, floor}}},
             {{"type", "BoxCollider"}, {"size", {floor, 0.2, floor}}, {"center", {0, -0.1, 0}}}}}},
          {{"name", "PlayerSpawn"},
           {"transform", {{"position", {0, 0, 0}}}},
           {"components", {{{"type", "PlayerSpawn"}}}}},
          {{"name", "CustomerSpawn"},
           {"transform", {{"position", {-edge, 0, edge}}}},
           {"components", {{{"type", "CustomerSpawn"}}}}},
          {{"name", "CustomerExit"},
           {"transform", {{"position", {edge, 0, edge}}}},
           {"components", {{{"type", "CustomerExit"}}}}},
          {{"name", "Line"},
           {"transform", {{"position", {-edge, 0, edge - 4.f}}}},
           {"components",
            {{{"type", "WaitingLine"},
              {"m_spacing", 1.0},
              {"m_size", size.customers - size.machines}}}}},
          {{"name", "Room1"},
           {"components", {{{"type", "Room"}}}},
           {"children",
            {{{"name", "Tiles"}, {"children", json::array()}},
             {{"name", "Elements"}, {"children", elements}}}}}}}};
    json player = {{"name", "Player"}, {"template", "Player"}};
    return json({{"children", {{{"name", "Managers"}, {"children", managers}}, world, player}}})
        .dump();
}

// The level loaded, assembled and filled: every machine worked on, the line full, the coins
// out (when they fly).
class DemandLevel {
public:
    explicit DemandLevel(LevelSize size = {}, bool coinsInFlight = true)
        : coins(coinsInFlight), m_size(size) {
        AddGamePhysics(m_scene);
        m_scene.AddSystem<Engine::NavigationSystem>(m_scene);
        m_scene.AddSystem<Engine::TweenSystem>();
        Engine::SceneLoader(m_scene, std::string(IDLE_ASSETS_DIR) + "/templates")
            .LoadSceneText(LevelText(size), "bench.json");
        World::Instance()->CreateWold();
        characters = CharactersManager::Instance();
        characters->Init();
        player = characters->GetPlayer();
        ai = AIManager::Instance();
        ai->Init();
        m_scene.Frame(kDt);
        // Every machine handed out at once (the loop would take 1.5 s a machine), then the
        // line filled again.
        WaitingLine* line = ai->Line();
        while (!line->IsFull())
            ai->SpawnCustomer();
        while (MachineElement* machine = ai->GetFreeMachine())
            line->NextClient(machine);
        while (!line->IsFull())
            ai->SpawnCustomer();
        // Everybody put down near where they are going, so that a big level does not spend
        // minutes walking: the line in its slots, the others 3 units short of their machines.
        for (int i = 0; i < line->Count(); ++i)
            line->CustomerAt(i)->WarpTo(line->GetSlotPosition(i));
        for (AICustomer* c : ai->gameObject().GetComponentsInChildren<AICustomer>()) {
            if (MachineElement* machine = c->Machine()) {
                c->WarpTo(machine->transform().position() + glm::vec3(0.f, 0.f, 3.f));
                c->MoveTo(machine->transform().position());
            }
        }
        // Then until every machine's customer asks: at least 10 s, at most 60 s.
        for (int i = 0; i < 3600; ++i) {
            Frame();
            if (i >= 600 && i % 60 == 0 && Working() >= size.machines) break;
        }
    }

    void Frame() {
        m_scene.Frame(kDt);
        if (coins) LaunchCoins();
    }

    // Puts every idle coin back in the air, bound for the player.
    void LaunchCoins() {
        auto* pool = Varo::Tools::Pool::Pool::Instance();
        for (int n = pool->IdleCount("drop_coin"); n > 0; --n) {
            auto* coin = pool->GetObject<Collectible>("drop_coin");
            if (!coin) break;
            const int machine = Engine::Random::Range(0, m_size.machines);
            const glm::vec3 from = m_size.MachinePosition(machine) + glm::vec3(0.f, 2.f, 0.f);
            coin->NoIAGrab();
            coin->Drop(from, 1.f);
            coin->AutoMoveToPlayer(*player, Engine::Random::Range(0.2f, 1.f));
        }
    }

    int Working() const {
        int n = 0;
        for (AICustomer* c : ai->gameObject().GetComponentsInChildren<AICustomer>())
            n += c->RequestedResource() ? 1 : 0;
        return n;
    }

    // Serves the first customer found with an open request, as the player would.
    bool ServeOne() {
        for (AICustomer* c : ai->gameObject().GetComponentsInChildren<AICustomer>(false)) {
            if (!c->RequestedResource() || c->ResourceFilled()) continue;
            player->Stack()->AddToStack(c->RequestedResource()->Content());
            c->Machine()->OnPlayerEnterZone.Raise();
            return true;
        }
        return false;
    }

    Engine::Scene& scene() { return m_scene; }

    bool coins = true;  // keep the coins in the air
    LevelSize m_size;
    CharactersManager* characters = nullptr;
    Player* player = nullptr;
    AIManager* ai = nullptr;

private:
    GameBenchScene m_game{11};
    Engine::Scene& m_scene = m_game.scene();
};

int Customers(const DemandLevel& level) {
    return static_cast<int>(level.ai->gameObject().GetComponentsInChildren<AICustomer>().size());
}

void BM_DemandFrame(benchmark::State& state) {
    DemandLevel level({}, state.range(0) != 0);
    for (int i = 0; i < 600; ++i)
        level.Frame();  // pools, sequence records and Bullet's arrays at their working size
    const Bench::Allocations before = Bench::AllocationCounts();
    long long frames = 0;
    for (auto _ : state) {
        level.Frame();
        ++frames;
    }
    Bench::ExpectNoAllocations(state, before, frames);
    state.counters["customers_working"] = level.Working();
    state.counters["customers"] = Customers(level);
}
BENCHMARK(BM_DemandFrame)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("coins")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

void BM_DemandChurn(benchmark::State& state) {
    // Nobody picks the paid coins up here (the player stands still): the pool is made big
    // enough for every coin paid, as a level's pool is sized for its busiest moment.
    DemandLevel level({200, 100, 1500}, false);
    long long frames = 0;
    long long served = 0;
    auto churn = [&] {
        if (frames % 30 == 0) served += level.ServeOne() ? 1 : 0;
        level.Frame();
        ++frames;
    };
    // 80 customers served and gone first: the customers handed back and the coins' pool grow
    // to their working size, as they do in a game that has run for a while.
    while (frames < 2400)
        churn();
    frames = 0;
    served = 0;
    const long long before = Bench::AllocationCount();
    const Bench::PoolHandOuts poolsBefore = Bench::ReadPoolHandOuts(level.scene());
    for (auto _ : state)
        churn();
    const long long allocations = Bench::AllocationCount() - before;
    const Bench::PoolHandOuts pools = Bench::ReadPoolHandOuts(level.scene()) - poolsBefore;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["served"] = static_cast<double>(served);
    const auto perServed = [&](long long n) {
        return served ? static_cast<double>(n) / static_cast<double>(served) : 0.0;
    };
    state.counters["allocs_per_served"] = perServed(allocations);
    // Beside the heap: what the pools gave out again per customer served and replaced.
    state.counters["pool_per_served"] = perServed(pools.Total());
    state.counters["pool_objects_per_served"] = perServed(pools.objects);
    state.counters["pool_sequences_per_served"] = perServed(pools.sequenceFrames);
    state.counters["pool_physics_per_served"] = perServed(pools.physics);
    state.counters["customers"] = Customers(level);
}
BENCHMARK(BM_DemandChurn)->Unit(benchmark::kMillisecond)->Iterations(1200);

// The demand side alone at a growing size: customers with half as many machines, every
// machine worked on, the rest in line, coins in the pool.
void BM_DemandScaling(benchmark::State& state) {
    const int customers = static_cast<int>(state.range(0));
    DemandLevel level({customers, customers / 2, kCoins}, false);
    for (int i = 0; i < 600; ++i)
        level.Frame();
    // Each frame timed on its own as well: on a shared machine the median frame is the figure
    // that other work disturbs least (the mean takes every preemption and cache-hungry
    // neighbour in).
    std::vector<double> frameSeconds;
    frameSeconds.reserve(static_cast<std::size_t>(state.max_iterations));
    const Bench::Allocations before = Bench::AllocationCounts();
    long long frames = 0;
    // Under `valgrind --tool=callgrind --instr-atstart=no` only these frames are counted.
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        level.Frame();
        frameSeconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ++frames;
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    Bench::ExpectNoAllocations(state, before, frames);
    std::nth_element(frameSeconds.begin(), frameSeconds.begin() + frameSeconds.size() / 2,
                     frameSeconds.end());
    state.counters["median_per_customer_us"] =
        frameSeconds.empty() ? 0.0 : frameSeconds[frameSeconds.size() / 2] * 1e6 / customers;
    state.counters["customers"] = Customers(level);
    state.counters["working"] = level.Working();
    // Seconds of frame per customer (the frame's mean over the customers).
    state.counters["per_customer"] =
        benchmark::Counter(static_cast<double>(frames) * static_cast<double>(customers),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DemandScaling)
    ->ArgName("customers")
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// The same sizes in play: customers are served (one a machine every c_servePeriod seconds on
// average), pay, leave and are replaced from the line and the spawning loop, and the coins fly
// to the player and are picked up, all the while. Only the scene's frame is timed (the bench's
// own serving is not); one coin a customer is in the air, so that the coins' share grows with
// the level too. The figures are the frame's median and mean per customer, and the heap
// allocations per frame (customers come and go: not zero).
void BM_DemandScalingChurn(benchmark::State& state) {
    constexpr double c_servePeriod = 20.0;  // game seconds between two customers of a machine
    const int customers = static_cast<int>(state.range(0));
    // One coin in the air a customer, flying to the player, picked up and thrown again.
    DemandLevel level({customers, customers / 2, customers}, true);
    const double servesPerFrame = (customers / 2) * kDt / c_servePeriod;
    double owed = 0.0;
    long long served = 0;
    std::vector<double> frameSeconds;
    auto churn = [&](bool timed) {
        for (owed += servesPerFrame; owed >= 1.0; owed -= 1.0)
            served += level.ServeOne() ? 1 : 0;
        const auto start = std::chrono::steady_clock::now();
        level.Frame();
        if (timed)
            frameSeconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    };
    // A minute of play first: the line, the pools and Bullet's arrays at their working size.
    for (int i = 0; i < 3600; ++i)
        churn(false);
    served = 0;
    frameSeconds.reserve(static_cast<std::size_t>(state.max_iterations));
    const long long before = Bench::AllocationCount();
    const Bench::PoolHandOuts poolsBefore = Bench::ReadPoolHandOuts(level.scene());
    for (auto _ : state)
        churn(true);
    const long long allocations = Bench::AllocationCount() - before;
    const long long pools = (Bench::ReadPoolHandOuts(level.scene()) - poolsBefore).Total();
    double total = 0.0;
    for (double f : frameSeconds)
        total += f;
    const double frames = static_cast<double>(frameSeconds.size());
    std::nth_element(frameSeconds.begin(), frameSeconds.begin() + frameSeconds.size() / 2,
                     frameSeconds.end());
    state.counters["median_per_customer_us"] =
        frameSeconds.empty() ? 0.0 : frameSeconds[frameSeconds.size() / 2] * 1e6 / customers;
    state.counters["mean_per_customer_us"] = frames > 0 ? total / frames * 1e6 / customers : 0.0;
    state.counters["served"] = static_cast<double>(served);
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0;
    state.counters["pool_per_frame"] = frames > 0 ? static_cast<double>(pools) / frames : 0;
    state.counters["customers"] = Customers(level);
}
BENCHMARK(BM_DemandScalingChurn)
    ->ArgName("customers")
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1200);

}  // namespace

BENCHMARK_MAIN();
