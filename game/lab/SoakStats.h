#pragma once
// The figures a long run is watched by (`--stats-every S`): every S game seconds one log line
// "Stats {...}" (JSON) with the process's memory (resident set, heap in use), the live engine
// objects and their tables (objects, tweens, sequences, colliders, crowd agents), the pools
// (idle copies per id, copies made on demand), the customers and the coins lying in the world,
// and the game's progress (tiles open, coins). tools/soak.sh reads them to decide whether
// memory and pools stay flat.

#include "Engine/SceneSystem.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <functional>

namespace Engine {
class Scene;
}

// The process's memory now: resident set (kB, /proc/self/statm) and the heap in use (bytes:
// the sanitizer allocator's count under AddressSanitizer, else glibc's mallinfo2); -1 for a
// figure that cannot be read here.
struct ProcessMemory {
    long long residentKb = -1;
    long long heapBytes = -1;
};
ProcessMemory ReadProcessMemory();

// The figures of one Stats line.
nlohmann::json BuildSoakStats(Engine::Scene& scene);

class SoakStats : public Engine::SceneSystem {
public:
    Engine::SystemSlot Placement() const override { return Engine::SystemSlot::Statistics; }
    SoakStats(Engine::Scene& scene, double everySeconds);
    void OnEndOfFrame() override;
    // Adds the run's own figures to each line (the autoplay bot's customers served).
    void SetExtra(std::function<void(nlohmann::json&)> extra) { m_extra = std::move(extra); }

private:
    Engine::Scene& m_scene;
    double m_every;
    double m_next;
    std::chrono::steady_clock::time_point m_start;
    std::function<void(nlohmann::json&)> m_extra;
};
