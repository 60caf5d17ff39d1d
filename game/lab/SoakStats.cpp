/*
 * Gathers counts from the process, the engine's systems and the game's managers into one JSON
 * object and logs it at intervals of game time. SoakStats decides at the end of a frame whether a
 * line is due, BuildSoakStats fills it, and ReadProcessMemory supplies the memory figures. The
 * figures are read afresh for each line; between lines SoakStats keeps the next deadline, its
 * start time and the optional callback.
 */
#include "lab/SoakStats.h"

#include "Engine/Log.h"
#include "Engine/NavMeshAgent.h"
#include "Engine/Object.h"
#include "Engine/PhysicsSystem.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Engine/TweenSystem.h"
#include "Varo/Inventory/InventoryManager.h"
#include "Varo/Tools/Pool/Pool.h"
#include "characters/Collectible.h"
#include "demand/AICustomer.h"
#include "demand/AIManager.h"
#include "demand/AIWorker.h"
#include "world/World.h"
#include "world/ground/GroundTile.h"

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <cstddef>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define IDLE_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IDLE_SANITIZER_HEAP 1
#endif
#endif

#if defined(IDLE_SANITIZER_HEAP)
// The sanitizer runtime's allocator statistics (its public interface; GCC installs no header
// for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

ProcessMemory ReadProcessMemory() {
    ProcessMemory memory;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        long long size = 0, resident = 0;
        // The second field is resident memory in pages: with 4096-byte pages, 2500 of them become
        // 2500 * 4 = 10000 kB. Unless both numbers parse, residentKb stays -1.
        if (std::fscanf(statm, "%lld %lld", &size, &resident) == 2)
            memory.residentKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
        std::fclose(statm);
    }
#if defined(IDLE_SANITIZER_HEAP)
    // The sanitizer's allocator replaces malloc; mallinfo2 would not see its blocks. Freed
    // blocks waiting in its quarantine are not counted as in use.
    memory.heapBytes = static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    // glibc counts the blocks it maps directly in hblkhd, apart from uordblks, so large
    // allocations would be missing without the second term.
    memory.heapBytes = static_cast<long long>(info.uordblks + info.hblkhd);
#endif
    return memory;
}

nlohmann::json BuildSoakStats(Engine::Scene& scene) {
    nlohmann::json out;
    out["t"] = Engine::Time::time();
    out["frames"] = Engine::Time::frameCount();
    const ProcessMemory memory = ReadProcessMemory();
    out["rss_kb"] = memory.residentKb;
    out["heap_bytes"] = memory.heapBytes;

    out["objects"] = Engine::Object::LiveCount();
    out["updaters"] = scene.UpdateListSize();
    out["sequences"] = scene.Sequences().RunningCount();
    out["tweens"] = Engine::TweenSystem::Of(scene).ActiveCount();
    Engine::PhysicsSystem* physics = Engine::PhysicsSystem::Of(scene);
    out["colliders"] = physics ? physics->world().ColliderCount() : 0;
    Engine::NavigationSystem* navigation = Engine::NavigationSystem::Of(scene);
    out["agents"] = navigation ? navigation->crowd().AgentCount() : 0;

    // Starts as an empty object so that the line carries {} and not null when there is no pool.
    nlohmann::json pools = nlohmann::json::object();
    if (auto* pool = Varo::Tools::Pool::Pool::Instance()) {
        for (const std::string& id : pool->Ids().Ids)
            if (pool->IsRegistered(id)) pools[id] = pool->IdleCount(id);
        out["pool_made"] = pool->MadeOnDemandCount();
    }
    out["pools_idle"] = std::move(pools);

    int customers = 0;
    if (const AIManager* ai = AIManager::Instance()) {
        customers = static_cast<int>(ai->gameObject().GetComponentsInChildren<AICustomer>().size());
        out["customers_idle"] = ai->IdleCustomerCount();
    }
    // Customers are workers too (AICustomer is an AIWorker): count the units that work.
    const int workers = static_cast<int>(scene.FindObjectsOfType<AIWorker>().size()) - customers;
    int levels = 0;
    if (const AIManager* ai = AIManager::Instance())
        for (const WorkerData& data : ai->WorkersConfig().Workers)
            if (ai->IsWorkerAvailable(data.WorkerId)) levels += ai->GetWorkerLevel(data.WorkerId);
    out["worker_levels"] = levels;
    out["customers"] = customers;
    out["workers"] = workers;
    int loose = 0, coins = 0;
    for (const Collectible* item : scene.FindObjectsOfType<Collectible>())
        if (!item->Taken()) {
            // A loose coin counts in both figures: three loose items, two of them coins, give
            // collectibles 3 and coins_in_flight 2.
            ++loose;
            coins += item->Resource() == "coin" ? 1 : 0;
        }
    out["coins_in_flight"] = coins;
    out["collectibles"] = loose;

    int open = 0;
    if (const World* world = World::Instance())
        for (const auto& handle : world->Tiles())
            if (const GroundTile* tile = handle.Get(); tile && tile->Unlocked()) ++open;
    out["tiles_open"] = open;
    if (auto* inventory = Varo::Inventory::InventoryManager::Instance())
        out["coin_balance"] = inventory->GetCurrency("coin");
    return out;
}

// everySeconds must be above zero, since the loop in OnEndOfFrame ends only by adding it. With
// m_next at 0 the first call writes a line at once.
SoakStats::SoakStats(Engine::Scene& scene, double everySeconds)
    : m_scene(scene),
      m_every(everySeconds),
      m_next(0.0),
      m_start(std::chrono::steady_clock::now()) {}

void SoakStats::OnEndOfFrame() {
    if (Engine::Time::time() + Engine::Time::kDeadlineSlack < m_next) return;
    // Skips deadlines already passed, so a long frame writes one line, not several: with a step of
    // 10 and m_next at 10, time 25 moves it to 30. The slack matches the test above, or the
    // deadline just served could come due again.
    while (m_next <= Engine::Time::time() + Engine::Time::kDeadlineSlack)
        m_next += m_every;
    nlohmann::json line = BuildSoakStats(m_scene);
    // Runs after the common figures, so it may replace any of them, but not "wall", which is set
    // afterwards.
    if (m_extra) m_extra(line);
    line["wall"] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    Engine::Log::Info("Stats " + line.dump());
}
