/*
 * Keeps customers flowing from the spawn point to free machines, and turns a stored level per
 * worker kind into speed, capacity and price. Init fixes the spawn point and the line, then starts
 * SpawnLoop, whose passes use GetFreeMachine and SpawnCustomer. Customers who walked out return
 * through TakeBackCustomer and are reused by TakeIdleCustomer for the same template. Levels live
 * in the save: GetWorkerLevel reads and clamps them, UpgradeWorkerLevel raises them once
 * CanUpgradeWorker agrees. Both sides share m_workersConfig, where the type of an entry's template
 * tells customer kinds from worker kinds.
 */
#include "demand/AIManager.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/FX/SoundManager.h"
#include "Varo/Tools/ListUtils.h"
#include "demand/AICustomer.h"
#include "demand/AIWorker.h"
#include "demand/CharactersManager.h"
#include "demand/WaitingLine.h"
#include "flow/ConstantKeys.h"
#include "flow/GameManager.h"
#include "world/World.h"
#include "world/elements/StackItemElement.h"
#include "world/machines/MachineElement.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The float nearest to 2 / pi.
constexpr float c_twoOverPi = 0.63661975f;
constexpr std::string_view c_levelKey = ConstantKeys::PP_WorkerLevel;  // + worker id

// Returns an owned string, so UpgradeWorkerLevel can hold it across GetWorkerLevel, which refills
// the shared buffer of LevelKeyToRead.
std::string LevelKey(std::string_view workerId) {
    std::string key(c_levelKey);
    key += workerId;
    return key;
}

// The same in a buffer of the thread's, for a read every frame (the level is read where the
// game watches it change); valid until the next call.
std::string_view LevelKeyToRead(std::string_view workerId) {
    thread_local std::string key;
    key.assign(c_levelKey);
    key += workerId;
    return key;
}

// A float price outside the int range (absurd curve values) saturates instead of overflowing.
int SaturatingInt(float value) {
    // Tested first because the two range comparisons below are both false for NaN, which would
    // then reach the cast, undefined for such a value.
    if (!(value == value)) return 0;  // NaN
    // As a float the largest int rounds up to 2147483648, so >= also stops that value, which no
    // longer fits. The next float below it, 2147483520, does fit.
    if (value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    // The cast drops the fraction, so callers round before they call.
    return static_cast<int>(value);
}

}  // namespace

bool AIManager::IsWorkerAvailable(std::string_view workerId) const {
    const WorkerData* data = GetDataFromId(workerId);
    // A customer is an AIWorker too, so a non-null template is not enough: the cast below rules
    // customer kinds out. An unknown id or an empty template gives false.
    const AIWorker* worker = data ? data->Worker.Get() : nullptr;
    return worker && !dynamic_cast<const AICustomer*>(worker);
}

bool AIManager::CanUpgradeWorker(std::string_view workerId, std::string* why) const {
    const auto refuse = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // This check comes first because the level limit below dereferences the same lookup. On
    // success the caller's string is left untouched.
    if (!GetDataFromId(workerId))
        return refuse("\"" + std::string(workerId) + "\" is not in the workers configuration");
    if (!IsWorkerAvailable(workerId))
        return refuse("\"" + std::string(workerId) + "\" is a customer kind, not a worker");
    const int highest = m_workersConfig.HighestLevel(*GetDataFromId(workerId));
    if (GetWorkerLevel(workerId) >= highest)
        return refuse("\"" + std::string(workerId) + "\" is at its highest level, " +
                      std::to_string(highest));
    return true;
}

int AIManager::GetWorkerLevel(std::string_view workerId) const {
    Varo::Core::SaveManager* save = Varo::Core::SaveManager::Instance();
    if (!save) {
        Engine::Log::Warning("AIManager: no save manager, worker levels read as 0");
        return 0;
    }
    // The view points into the thread's buffer. It stays valid through this method because nothing
    // called below builds another key with LevelKeyToRead.
    const std::string_view key = LevelKeyToRead(workerId);
    // Past this test the id is known to have an entry, which the dereference in the clamp relies
    // on.
    if (!IsWorkerAvailable(workerId)) {
        if (save->HasKey(key))
            Engine::Log::Warning("AIManager: the level stored for \"" + std::string(workerId) +
                                 "\" is ignored: it is not a worker kind");
        return 0;
    }
    const int stored = save->GetInt(key, 0);
    // With a stored 7 and a highest level of 5 this gives 5. The saved value itself is not
    // rewritten, so the warning repeats at the next read. The clamp needs a highest level of at
    // least 0.
    const int level = std::clamp(stored, 0, m_workersConfig.HighestLevel(*GetDataFromId(workerId)));
    if (level != stored)
        Engine::Log::Warning("AIManager: the stored level " + std::to_string(stored) + " of \"" +
                             std::string(workerId) + "\" is held to " + std::to_string(level));
    return level;
}

// Gives 0 at level 0 and, with a positive coefficient, climbs towards 1 with ever smaller steps.
// When coefficient times level is 1, atan gives about 0.785 and the factor is about 0.5.
float AIManager::CurveFactor(int level) const {
    return c_twoOverPi * std::atan(m_workersConfig.StatsCurveCoef * static_cast<float>(level));
}

float AIManager::GetRangeFloatValue(const Varo::Types::MinMaxFloat& range, int level) const {
    return range.min + CurveFactor(level) * (range.max - range.min);
}

int AIManager::GetRangeIntValue(const Varo::Types::MinMaxInt& range, int level) const {
    const float value = static_cast<float>(range.min) +
                        CurveFactor(level) * static_cast<float>(range.max - range.min);
    // In the default rounding mode nearbyint sends halves to the even neighbour: 4.5 becomes 4 and
    // 5.5 becomes 6.
    return SaturatingInt(std::nearbyint(value));
}

float AIManager::GetSpeedFromLevel(std::string_view, int level) const {
    return GetRangeFloatValue(m_workersConfig.Speeds, level);
}

int AIManager::GetCapactityFromLevel(std::string_view, int level) const {
    return GetRangeIntValue(m_workersConfig.Capacities, level);
}

int AIManager::GetPriceForLevel(std::string_view, int level) const {
    const float raw = m_workersConfig.PriceCurveCoef * static_cast<float>(level) +
                      static_cast<float>(m_workersConfig.PriceStart);
    // A rounding step of zero or less would divide by zero: the price is then only rounded to
    // the nearest coin.
    if (m_workersConfig.PriceRounding <= 0) return SaturatingInt(std::floor(raw + 0.5f));
    const float rounding = static_cast<float>(m_workersConfig.PriceRounding);
    // Rounds to the nearest multiple, halves upwards. With coefficient 30, start 50 and rounding
    // 25, level 2 gives 110 raw, 4.4 steps, so 100; level 3 gives 140 raw, 5.6 steps, so 150.
    return SaturatingInt(std::floor(raw / rounding + 0.5f) * rounding);
}

// The result points into the configuration's own list, so it must not be kept across a change to
// that list.
const WorkerData* AIManager::GetDataFromId(std::string_view workerId) const {
    for (const WorkerData& data : m_workersConfig.Workers)
        if (data.WorkerId == workerId) return &data;
    return nullptr;
}

void AIManager::UpgradeWorkerLevel(const std::string& workerId) {
    Varo::Core::SaveManager* save = Varo::Core::SaveManager::Instance();
    if (!save) {
        Engine::Log::Warning("AIManager: no save manager, the worker level is not raised");
        return;
    }
    std::string why;
    // No coins are taken in this method; charging the price is up to the caller.
    if (!CanUpgradeWorker(workerId, &why)) {
        Engine::Log::Warning("AIManager: no upgrade: " + why);
        return;
    }
    const std::string key = LevelKey(workerId);
    const int old = GetWorkerLevel(workerId);
    // Stored before the unit is added or levelled, so that code reading the level from here on
    // gets the new one. The level is raised even when there is no characters manager.
    save->SetInt(key, old + 1);
    const WorkerData* data = GetDataFromId(workerId);
    if (!data) return;
    CharactersManager* characters = CharactersManager::Instance();
    if (characters) {
        // A kind with one unit per level adds a unit at each purchase. Other kinds add one on
        // going from 0 to 1, and from 1 to 2 onwards raise the existing unit.
        if (old == 0 || data->OneUnitPerLevel) {
            characters->AddWorker(*data, 1, true);
        } else if (AIWorker* unit = characters->GetWorkerFromId(workerId)) {
            // The unit raises its own level by one and recomputes its stats without reading the
            // save, so this call must stay paired with the single step stored above.
            unit->LevelUp();
        }
    }
    if (auto* sounds = Varo::FX::SoundManager::Instance()) sounds->Play("worker_hired");
    if (GameManager* game = GameManager::Instance()) game->TrackWorkerLevelUp(workerId, old + 1);
}

// ---------------------------------------------------------------------------------------------
// Customers

bool AIManager::TakeBackCustomer(AICustomer& customer) {
    Engine::GameObject& go = customer.gameObject();
    // Without a recorded template the customer could not be matched to a kind later, so it is
    // refused and the caller has to dispose of it.
    if (!customer.Original() || go.parent() != &gameObject() || go.isDestroyPending()) return false;
    go.SetActive(false);
    go.ReissueId();
    // Added at the back while TakeIdleCustomer searches from the front, so the longest parked
    // customer of a kind goes out first.
    m_idleCustomers.emplace_back(&customer);
    return true;
}

AICustomer* AIManager::TakeIdleCustomer(const Engine::GameObject& original) {
    for (std::size_t i = 0; i < m_idleCustomers.size(); ++i) {
        AICustomer* customer = m_idleCustomers[i].Get();
        if (!customer || customer->gameObject().isDestroyPending()) {
            // The erase uses the old index, then i steps back so that the loop's ++i lands on the
            // element that moved into the gap. At index 0 the unsigned value wraps round and ++i
            // brings it back to 0.
            m_idleCustomers.erase(m_idleCustomers.begin() + static_cast<std::ptrdiff_t>(i--));
            continue;
        }
        // Kinds are compared by the address of their template, not by worker id.
        if (customer->Original() != &original) continue;
        m_idleCustomers.erase(m_idleCustomers.begin() + static_cast<std::ptrdiff_t>(i));
        // The reset expects an inactive object, so it has to come before SetActive below.
        customer->ResetAsNew(original);
        Engine::GameObject& go = customer->gameObject();
        // Last among the manager's children, where a new copy would be.
        go.SetParent(nullptr, false);
        go.SetParent(&gameObject(), false);
        go.transform().SetPosition(m_customerSpawn);
        go.transform().SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        // Activated last, once state, parent and position are set, so that it does not appear
        // where it was parked.
        go.SetActive(true);
        return customer;
    }
    return nullptr;
}

WaitingLine* AIManager::Line() const {
    return m_line.Get();
}

void AIManager::Init() {
    if (m_initialised) {
        // A second "loading" must not start a second spawning loop.
        Engine::Log::Warning("AIManager: already initialised");
        return;
    }
    // Set before the world is looked up, so a call that finds no world also counts as the one
    // initialisation.
    m_initialised = true;
    World* world = World::Instance();
    if (!world) {
        Engine::Log::Warning("AIManager: no world, no customers will come");
        return;
    }
    m_customerSpawn = world->GetCustomerSpawn();
    WaitingLine* line = world->gameObject().GetComponentInChildren<WaitingLine>();
    m_line = line;
    if (line)
        line->Init();
    else
        Engine::Log::Warning("AIManager: the world has no waiting line");
    m_freeMachines.reserve(world->Elements().size());
    m_customerKinds.reserve(m_workersConfig.Workers.size());
    // Started last, since a pass relies on the spawn point and the line set above.
    StartSequence("SpawnLoop", SpawnLoop());
}

Engine::Sequence AIManager::SpawnLoop() {
    for (;;) {
        WaitingLine* line = m_line.Get();
        // Spawning comes before the machine search, so a customer queued in this pass can already
        // be there when a machine is handed out below.
        if (m_useWaitingLine && line && !line->IsFull()) SpawnCustomer();
        if (MachineElement* machine = GetFreeMachine()) {
            // With queueing switched off, a customer is made only once a machine is free, but
            // still goes through the line to reach it.
            if (!m_useWaitingLine) SpawnCustomer();
            if (WaitingLine* l = m_line.Get()) l->NextClient(machine);
        }
        // Each pass hands out at most one machine, so at 1.5 seconds no more than about 40
        // customers a minute are sent off.
        co_await Engine::WaitForSeconds{c_spawnInterval};
    }
}

MachineElement* AIManager::GetFreeMachine() {
    World* world = World::Instance();
    if (!world) return nullptr;
    m_freeMachines.clear();
    for (const auto& handle : world->Elements()) {
        GroundElement* element = handle.Get();
        if (!element || !element->Active()) continue;
        auto* machine = dynamic_cast<MachineElement*>(element);
        if (machine && !machine->IsUsed()) m_freeMachines.push_back(machine);
    }
    MachineElement* chosen = ListUtils::Random(m_freeMachines);
    // Empties the list so that no raw machine pointers outlive the call; the vector keeps its
    // memory for the next pass.
    m_freeMachines.clear();
    return chosen;
}

void AIManager::SpawnCustomer() {
    m_customerKinds.clear();
    for (const WorkerData& entry : m_workersConfig.Workers)
        if (dynamic_cast<AICustomer*>(entry.Worker.Get())) m_customerKinds.push_back(&entry);
    ListUtils::Shuffle(m_customerKinds);
    if (m_customerKinds.empty()) return;
    // Refers to the entry in the configuration, not to the scratch list, so it survives the clear
    // below.
    const WorkerData& kind = *m_customerKinds.front();
    m_customerKinds.clear();
    const Engine::GameObject& original = kind.Worker->gameObject();
    AICustomer* customer = TakeIdleCustomer(original);
    if (!customer) {
        Engine::GameObject* copy = scene().Instantiate(
            original, m_customerSpawn, glm::quat(1.f, 0.f, 0.f, 0.f), &gameObject());
        customer = copy ? copy->GetComponent<AICustomer>() : nullptr;
        if (!customer) return;
        // Recording the template is what lets TakeBackCustomer accept this copy and
        // TakeIdleCustomer find it again.
        customer->SetOriginal(&original);
    }
    // Reused and new customers share these last steps: initialised, placed at the spawn point,
    // then queued.
    customer->Init();
    customer->WarpTo(m_customerSpawn);
    if (WaitingLine* line = m_line.Get()) line->AddCustomer(customer);
}

// The coins count towards the total for workers' serves; for the player's serves the amount is
// ignored.
void AIManager::NoteServed(bool byWorker, int coins) {
    if (byWorker) {
        ++m_servedByWorkers;
        m_coinsFromWorkers += coins;
    } else {
        ++m_servedByPlayer;
    }
}

float AIManager::WorkersCoinsPerHourOfPlay() const {
    const World* world = World::Instance();
    const CharactersManager* characters = CharactersManager::Instance();
    if (!world || !characters) return 0.f;
    // Dividing by this speed makes a level 1 unit count for exactly c_unitServesPerHour, and a
    // unit 1.5 times as fast for 1080 serves.
    const float levelOneSpeed = GetSpeedFromLevel("", 1);
    double total = 0.0;
    for (const WorkerData& kind : m_workersConfig.Workers) {
        if (!IsWorkerAvailable(kind.WorkerId)) continue;
        float unitServes = 0.f;
        for (const auto& handle : characters->Characters())
            if (const AIWorker* unit = handle.Get(); unit && unit->WorkerId() == kind.WorkerId)
                unitServes += c_unitServesPerHour *
                              GetSpeedFromLevel(kind.Resource, unit->Level()) / levelOneSpeed;
        if (unitServes <= 0.f) continue;
        // The stack count covers the room's open stacks of every resource, as they share its
        // requests. The price comes from the kind's own stack and stays 0 while that one is not
        // open.
        int machines = 0, stacks = 0, price = 0;
        for (const auto& handle : world->Elements()) {
            const GroundElement* element = handle.Get();
            if (!element || !element->Active() || element->GetRoomName() != kind.RoomName) continue;
            if (dynamic_cast<const MachineElement*>(element)) ++machines;
            if (const auto* stack = dynamic_cast<const StackItemElement*>(element)) {
                ++stacks;
                if (stack->Content() == kind.Resource) price = stack->Price();
            }
        }
        // Also keeps the division below from dividing by zero.
        if (price <= 0 || stacks == 0) continue;
        const float asked =
            c_machineServesPerHour * static_cast<float>(machines) / static_cast<float>(stacks);
        // Two level 1 units can manage 1440 serves, but three machines shared by two stacks ask
        // for 360 * 3 / 2 = 540. The smaller figure counts, so a price of 5 adds 2700 coins.
        total += static_cast<double>(price) * std::min(unitServes, asked);
    }
    return static_cast<float>(total);
}
