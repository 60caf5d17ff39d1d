#include "demand/AIWorker.h"

#include "Engine/GameObject.h"
#include "Engine/NavMeshAgent.h"
#include "characters/AttractionZone.h"
#include "characters/CharacterAnimator.h"
#include "characters/CharacterStack.h"
#include "characters/Player.h"
#include "demand/AICustomer.h"
#include "demand/AIManager.h"
#include "demand/CharactersManager.h"
#include "world/World.h"
#include "world/elements/StackItemElement.h"
#include "world/machines/MachineElement.h"

#include <glm/glm.hpp>

#include <limits>

namespace {
constexpr const char* c_workSequence = "WorkLoop";
// A new destination closer than this to the last one is not sent again.
constexpr float c_destinationSlack = 0.25f;
// Where a unit stands to serve: this share of the way from the machine to its exit point,
// inside the machine's zone and clear of the customer.
constexpr float c_serveSpotShare = 0.5f;
// Where a unit stands at a stack: this far in front of it (towards the camera, -z), inside its
// zone and clear of its crate.
constexpr float c_stackSpotOffset = 1.3f;

float DistanceXZ(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}
}  // namespace

void AIWorker::StartAction(ActionList action, Engine::Object* param) {
    Character::StartAction(action, param);
}

void AIWorker::Start() {
    m_requestPicto = gameObject().FindChild("Canvas/Request");
    if (Engine::GameObject* picto = m_requestPicto.Get()) picto->SetActive(false);
}

void AIWorker::StartWork() {
    m_capactity = 0;
    if (AttractionZone* zone = Zone()) zone->SetRadius(c_workZoneRadius);
    if (CharacterAnimator* animator = Animator()) {
        animator->Idle();
        animator->SetMoveSpeed(0.f);
    }
    if (!m_isCustomer) StartSequence(c_workSequence, WorkLoop());
}

void AIWorker::Update() {
    Engine::NavMeshAgent* agent = Agent();
    if (!agent || !agent->isActiveAndEnabled()) return;
    if (CharacterAnimator* animator = Animator())
        animator->SetMoveSpeed(glm::length(agent->velocity()));
}

void AIWorker::SetData(int level, const WorkerData& data) {
    m_data = data;
    m_level = level;
    UpdateStats();
}

void AIWorker::LevelUp() {
    ++m_level;
    UpdateStats();
}

void AIWorker::UpdateStats() {
    AIManager* ai = AIManager::Instance();
    if (!ai) return;
    m_maxCapacity = ai->GetCapactityFromLevel(m_data.WorkerId, m_level);
    if (CharacterStack* stack = Stack(); stack && !m_isCustomer)
        stack->SetMaxStackSize(m_maxCapacity);
    const CharactersManager* characters = CharactersManager::Instance();
    m_speedFactor = characters ? characters->SpeedFactor() : 1.f;
    if (Engine::NavMeshAgent* agent = Agent())
        agent->SetSpeed(ai->GetSpeedFromLevel(m_data.Resource, m_level) * c_agentSpeedFactor *
                        m_speedFactor);
}

bool AIWorker::GrabsResource(std::string_view resource) const {
    // The empty check keeps a worker with no resource from matching an empty argument.
    return !m_isCustomer && !m_data.Resource.empty() && m_data.Resource == resource;
}

AICustomer* AIWorker::Target() const {
    return m_target.Get();
}

// --- The work loop -------------------------------------------------------------------------

Engine::Sequence AIWorker::WorkLoop() {
    for (;;) {
        WorkStep();
        co_await Engine::NextFrame{};
    }
}

void AIWorker::CountLoad() {
    const CharacterStack* stack = Stack();
    m_capactity = stack ? stack->CountOf(m_data.Resource) : 0;
}

void AIWorker::FindRoomElements() {
    const World* world = World::Instance();
    if (!world || world->Elements().size() == m_elementsSeen) return;
    m_elementsSeen = world->Elements().size();
    m_roomStacks.clear();
    m_roomMachines.clear();
    for (const auto& handle : world->Elements()) {
        GroundElement* element = handle.Get();
        if (!element || element->GetRoomName() != m_data.RoomName) continue;
        if (auto* stack = dynamic_cast<StackItemElement*>(element)) {
            if (stack->Content() == m_data.Resource) m_roomStacks.emplace_back(stack);
        } else if (auto* machine = dynamic_cast<MachineElement*>(element)) {
            m_roomMachines.emplace_back(machine);
        }
    }
}

bool AIWorker::WantsCustomer(const AICustomer& customer) const {
    if (!customer.HasOpenRequest()) return false;
    const StackItemElement* resource = customer.RequestedResource();
    if (!resource || resource->Content() != m_data.Resource) return false;
    // Left to the player when it stands there, or is about to, with the item.
    if (const CharactersManager* characters = CharactersManager::Instance())
        if (const Player* player = characters->GetPlayer()) {
            const CharacterStack* carried = player->Stack();
            const MachineElement* machine = customer.Machine();
            if (carried && machine && carried->Contains(m_data.Resource) &&
                (machine->HasInZone(*player) ||
                 DistanceXZ(player->transform().position(), machine->transform().position()) <=
                     c_playerServingDistance))
                return false;
        }
    return true;
}

bool AIWorker::ClaimedByOther(const AICustomer& customer) const {
    if (const CharactersManager* characters = CharactersManager::Instance())
        for (const auto& other : characters->Characters()) {
            const AIWorker* unit = other.Get();
            if (unit && unit != this && unit->Target() == &customer) return true;
        }
    return false;
}

int AIWorker::OpenRequests() const {
    // The requests of the room this unit could serve, the one it heads for included.
    int n = 0;
    for (const auto& handle : m_roomMachines) {
        const MachineElement* machine = handle.Get();
        if (!machine || !machine->Active()) continue;
        const auto* customer = dynamic_cast<const AICustomer*>(machine->Customer());
        if (customer && WantsCustomer(*customer) && !ClaimedByOther(*customer)) ++n;
    }
    return n;
}

AICustomer* AIWorker::ChooseTarget() const {
    AICustomer* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& handle : m_roomMachines) {
        MachineElement* machine = handle.Get();
        if (!machine || !machine->Active()) continue;
        auto* customer = dynamic_cast<AICustomer*>(machine->Customer());
        if (!customer || !WantsCustomer(*customer) || ClaimedByOther(*customer)) continue;
        const float d = DistanceXZ(transform().position(), machine->transform().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = customer;
        }
    }
    return best;
}

StackItemElement* AIWorker::NearestStack() const {
    StackItemElement* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& handle : m_roomStacks) {
        StackItemElement* stack = handle.Get();
        if (!stack || !stack->Active()) continue;
        const float d = DistanceXZ(transform().position(), stack->transform().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = stack;
        }
    }
    return best;
}

void AIWorker::GoTo(const glm::vec3& point) {
    if (m_hasDestination && DistanceXZ(point, m_destination) < c_destinationSlack) return;
    m_destination = point;
    m_hasDestination = true;
    MoveTo(point);
}

void AIWorker::WorkStep() {
    FindRoomElements();
    CountLoad();
    // Special mode may have started or ended since the last frame.
    if (const CharactersManager* characters = CharactersManager::Instance();
        characters && characters->SpeedFactor() != m_speedFactor)
        UpdateStats();

    AICustomer* target = m_target.Get();
    if (target && !WantsCustomer(*target)) target = nullptr;
    if (!target) target = ChooseTarget();
    m_target = target;

    StackItemElement* stack = NearestStack();
    // Fetch once empty; at the stack, stay until the load covers the open requests (or the
    // unit is full).
    if (m_capactity == 0) m_fetching = true;
    if (m_fetching && (IsFull() || (target && m_capactity >= OpenRequests()))) m_fetching = false;

    if (!m_fetching && target && m_capactity > 0) {
        const MachineElement* machine = target->Machine();
        if (!machine) return;
        glm::vec3 spot = machine->transform().position();
        if (const Engine::GameObject* exit = machine->ExitDummy())
            spot += (exit->transform().position() - spot) * c_serveSpotShare;
        GoTo(spot);
        return;
    }
    // Fetching, or nothing to do: at the stack, filling up to the capacity. With no stack of
    // its resource open yet the unit stays where it is.
    if (stack) GoTo(stack->transform().position() - glm::vec3(0.f, 0.f, c_stackSpotOffset));
}
