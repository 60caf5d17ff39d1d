#pragma once
// The AI manager: the customer side (a spawning loop that lines customers up and hands free
// machines to the first in line) and the worker side (levels stored per kind, the stats and
// prices that come from a level, buying a level).
//
// Level curves, with g(level) = (2 / pi) * atan(StatsCurveCoef * level) in float:
//   speed    = Speeds.min + g * (Speeds.max - Speeds.min)
//   capacity = nearbyint(Capacities.min + g * (Capacities.max - Capacities.min))
//   price    = floor((PriceCurveCoef * level + PriceStart) / PriceRounding + 0.5) * PriceRounding

#include "Varo/Core/SingletonMB.h"
#include "Varo/Types/MinMaxFloat.h"
#include "Varo/Types/MinMaxInt.h"
#include "demand/WorkersData.h"

#include "Engine/Object.h"
#include "Engine/Sequence.h"
#include "flow/IGameCustomers.h"

#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <vector>

class AICustomer;
class MachineElement;
class WaitingLine;

class AIManager : public Varo::Core::SingletonMB<AIManager>, public IGameCustomers {
public:
    static constexpr float c_spawnInterval = 1.5f;  // seconds between two spawning passes

    // Customer side. Takes the spawn point and the waiting line from the world, then starts
    // the spawning loop: each pass lines one customer up (line not full) and hands one free
    // machine to the first in line. Once per scene: a second call only logs a warning.
    void Init() override;
    WaitingLine* Line() const;
    glm::vec3 CustomerSpawn() const { return m_customerSpawn; }
    bool UseWaitingLine() const { return m_useWaitingLine; }

    // Worker side.
    const WorkersData& WorkersConfig() const { return m_workersConfig; }
    WorkersData& WorkersConfig() { return m_workersConfig; }
    // True for a worker kind of the configuration (its template is a worker, not a customer).
    bool IsWorkerAvailable(std::string_view workerId) const;
    // The stored level of a worker kind ("w_level" + id; a missing key is stored as 0), held
    // to 0..its highest level (WorkersData::HighestLevel) with a warning. A customer kind, or
    // an id not in the configuration, has no level: 0, with a warning when a level is stored
    // for it.
    int GetWorkerLevel(std::string_view workerId) const;
    // True when the kind can be hired or levelled now: a worker kind below its highest level.
    // Otherwise false, with why set to the reason.
    bool CanUpgradeWorker(std::string_view workerId, std::string* why = nullptr) const;
    // Walking speed factor at that level (the agent walks 3 times this); resource is unused.
    float GetSpeedFromLevel(std::string_view resource, int level) const;
    // Carrying capacity at that level; workerId is unused.
    int GetCapactityFromLevel(std::string_view workerId, int level) const;
    // Price of going from level to level + 1; workerId is unused.
    int GetPriceForLevel(std::string_view workerId, int level) const;
    // Stores the next level of the kind, then hires a unit (first level, or one unit per
    // level) or levels up its unit, and reports the level-up. Refused with a warning when
    // CanUpgradeWorker says no.
    void UpgradeWorkerLevel(const std::string& workerId);
    // The first entry of the configuration with that id; none when there is none.
    const WorkerData* GetDataFromId(std::string_view workerId) const;

    template <class V>
    void Visit(V& v) {
        SingletonMB<AIManager>::Visit(v);
        v("m_useWaitingLine", m_useWaitingLine);
        v("m_workersConfig", m_workersConfig);
    }

    // One machine chosen at random among the active machines that are not used; none.
    MachineElement* GetFreeMachine();
    // A customer of a random kind at the spawn point, added to the line: one handed back
    // earlier when the kind has one (reset as new), else a new copy of the kind's template.
    void SpawnCustomer();
    // A customer who walked out: parked inactive below the manager, under a new object id (so
    // that it reads as gone to whoever held it), until a spawn of its kind takes it again.
    // False when it cannot be kept (not one of the manager's copies, or being destroyed).
    bool TakeBackCustomer(AICustomer& customer);
    // Customers parked for reuse.
    int IdleCustomerCount() const { return static_cast<int>(m_idleCustomers.size()); }

    // What the hired units earn in an hour of play, by the pace measured on the default level:
    // for each worker kind, its resource's price times the serves it manages in an hour, the
    // smaller of what its units walk (c_unitServesPerHour each at level 1, in proportion to the
    // level's speed) and what the room asks of that resource (c_machineServesPerHour for each
    // open machine of the room, shared among the room's open stacks). A kind whose stack is not
    // open earns nothing.
    static constexpr float c_unitServesPerHour = 720.f;
    static constexpr float c_machineServesPerHour = 360.f;
    float WorkersCoinsPerHourOfPlay() const;

    // Requests filled since the launch, by the player and by workers, and the coins the
    // workers' ones paid out (left at the machines for the player). Not saved.
    void NoteServed(bool byWorker, int coins);
    int ServedByPlayer() const { return m_servedByPlayer; }
    int ServedByWorkers() const { return m_servedByWorkers; }
    long long CoinsFromWorkers() const { return m_coinsFromWorkers; }

private:
    Engine::Sequence SpawnLoop();
    float GetRangeFloatValue(const Varo::Types::MinMaxFloat& range, int level) const;
    int GetRangeIntValue(const Varo::Types::MinMaxInt& range, int level) const;
    float CurveFactor(int level) const;

    bool m_useWaitingLine = true;  // customers queue before a machine is free
    bool m_initialised = false;
    WorkersData m_workersConfig;
    Engine::Handle<WaitingLine> m_line;
    glm::vec3 m_customerSpawn{0.f};
    // Reused by every pass, so that a pass allocates nothing once warm.
    std::vector<MachineElement*> m_freeMachines;
    std::vector<const WorkerData*> m_customerKinds;
    // Customers handed back, oldest first.
    std::vector<Engine::Handle<AICustomer>> m_idleCustomers;
    int m_servedByPlayer = 0;
    int m_servedByWorkers = 0;
    long long m_coinsFromWorkers = 0;
    AICustomer* TakeIdleCustomer(const Engine::GameObject& original);
};
