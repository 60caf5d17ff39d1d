/*
 * Runs a customer's visit to a machine as a chain of named sequences. SetMachine takes the machine
 * and starts the walk; StartWork settles the customer and leads to a request for an item from the
 * machine's room. An item from the player's or a worker's stack fills it and triggers the payout,
 * after which LeaveMachine frees the machine and the customer walks to the exit, to be taken back
 * by the manager or destroyed. The flags m_settled, m_resourceFilled and m_leaving gate these
 * steps, so a reused customer must have them cleared.
 */
#include "demand/AICustomer.h"

#include "Engine/Animator.h"
#include "Engine/EnabledList.h"
#include "Engine/GameObject.h"
#include "Engine/Image.h"
#include "Engine/Log.h"
#include "Engine/NavMeshAgent.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "Varo/FX/SoundManager.h"
#include "Varo/Tools/ListUtils.h"
#include "characters/CharacterAnimator.h"
#include "characters/CharacterStack.h"
#include "characters/Player.h"
#include "demand/AIManager.h"
#include "demand/CharactersManager.h"
#include "demand/UseMachineAction.h"
#include "world/World.h"
#include "world/elements/StackItemElement.h"
#include "world/machines/MachineElement.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace {

// Separate names let one step be stopped while another runs: LeaveMachine stops the machine watch
// and the zone watch this way, then starts the exit walk.
constexpr const char* c_requestSequence = "Request";
constexpr const char* c_leaveSequence = "LeaveMachine";
constexpr const char* c_exitSequence = "WaitForExit";
constexpr const char* c_watchSequence = "WatchMachine";
constexpr const char* c_zoneSequence = "WatchZone";
// Units per second: an agent slower than this is stopped (the give-up clock runs).
constexpr float c_walkingSpeed = 0.05f;

// Reused by every request choice, so that choosing allocates nothing once warm.
std::vector<StackItemElement*>& RequestCandidates() {
    // Shared by all customers. SetRequestedResource empties it before filling it and again after
    // choosing, so no raw element pointer stays behind in it.
    static std::vector<StackItemElement*> candidates;
    return candidates;
}

}  // namespace

void AICustomer::OnEnable() {
    AIWorker::OnEnable();
    Engine::EnabledList<AICustomer>::Join(this);
}

void AICustomer::OnDisable() {
    Engine::EnabledList<AICustomer>::Leave(this);
    AIWorker::OnDisable();
}

AICustomer::~AICustomer() {
    // Covers a destruction that OnDisable did not precede, so that the list keeps no pointer to a
    // dead customer.
    Engine::EnabledList<AICustomer>::Leave(this);
}

void AICustomer::Start() {
    m_isCustomer = true;
    m_resourceFilled = false;
    m_leaving = false;
    m_requestShown = false;
    AIWorker::Start();
    Customize();
}

namespace {

// The placements and shown flags of a new copy, object by object below the root; the root's
// own flag and place are the caller's.
void CopyPlacements(const Engine::GameObject& original, Engine::GameObject& copy, bool root) {
    const Engine::Transform& from = original.transform();
    if (!root) {
        copy.transform().SetLocal(from.localPosition(), from.localRotation(), from.localScale());
        copy.SetActive(original.activeSelf());
    }
    // Children are paired by index and not by name, so both trees need the same child order. With
    // 3 originals and 2 copies, the third original is passed over.
    const auto& originals = original.children();
    const auto& copies = copy.children();
    for (std::size_t i = 0; i < originals.size() && i < copies.size(); ++i)
        CopyPlacements(*originals[i], *copies[i], false);
}

void ResetAnimators(Engine::GameObject& go) {
    for (const auto& c : go.components())
        if (auto* animator = dynamic_cast<Engine::Animator*>(c.get())) animator->ResetState();
    for (const auto& child : go.children())
        ResetAnimators(*child);
}

}  // namespace

void AICustomer::SetOriginal(const Engine::GameObject* original) {
    m_original = const_cast<Engine::GameObject*>(original);
}

void AICustomer::ResetAsNew(const Engine::GameObject& original) {
    CopyPlacements(original, gameObject(), true);
    ResetAnimators(gameObject());
    m_machine.Reset();
    m_requestedResource.Reset();
    m_resourceFilled = false;
    m_settled = false;
    m_leaving = false;  // a reused customer comes in as a new one, free to work
    m_requestShown = false;
    m_servedByWorker = false;
    // The runtime state of a new copy: its stored fields come from the template, the rest
    // from the defaults.
    if (const auto* fresh = original.GetComponent<AICustomer>()) m_level = fresh->m_level;
    m_capactity = 0;
    m_maxCapacity = 10;
    m_currentAction = ActionList::None;
    m_currentMoveSpeed = m_moveSpeed;
    // What the first frame of a new copy does (its Start has run once already).
    m_isCustomer = true;
    // The base Start is called directly because the flags that this class's Start clears have been
    // cleared above.
    AIWorker::Start();
    Customize();
}

void AICustomer::Customize() {
    if (Engine::GameObject* headband = m_headband.Get()) headband->SetActive(false);
    if (Engine::GameObject* armband = m_armband.Get()) armband->SetActive(false);
}

MachineElement* AICustomer::Machine() const {
    return m_machine.Get();
}

StackItemElement* AICustomer::RequestedResource() const {
    return m_requestedResource.Get();
}

void AICustomer::SetMachine(MachineElement* machine) {
    m_machine = machine;
    if (!machine) return;
    // The machine counts as taken from the start of the walk, not from arrival; LeaveMachine gives
    // it back, also when the customer never settles.
    machine->SetUsed(true);
    MoveTo(machine->transform().position());
    StartSequence(c_watchSequence, WatchMachine());
}

void AICustomer::StartWork() {
    // Ends WatchMachine at its next check, so a customer standing at its machine is not mistaken
    // for one that is stuck.
    m_settled = true;
    if (MachineElement* machine = Machine()) machine->SetCustomer(this);
    StartSequence(c_requestSequence, RequestSequence());
}

Engine::Sequence AICustomer::WatchMachine() {
    // Until the customer settles, its machine may go away (hidden, destroyed) or be out of
    // reach; either way the machine must not stay taken.
    float stoppedFor = 0.f;
    while (!m_settled) {
        co_await Engine::NextFrame{};
        // StartWork may have run during the wait, so the flag is read again before the machine is
        // judged.
        if (m_settled) break;
        MachineElement* machine = Machine();
        if (!machine || !machine->Active()) {
            GiveUpMachine("is gone");
            co_return;
        }
        const auto* action = gameObject().GetComponent<UseMachineAction>();
        if (action && action->Machine() == machine) {
            stoppedFor = 0.f;  // settling: the request delay runs
            continue;
        }
        Engine::NavMeshAgent* agent = Agent();
        const bool walking =
            agent && agent->isActiveAndEnabled() && glm::length(agent->velocity()) > c_walkingSpeed;
        // Standing time adds up over frames, and one walking frame sets it back to 0. A missing or
        // disabled agent counts as standing still.
        stoppedFor = walking ? 0.f : stoppedFor + Engine::Time::deltaTime();
        if (stoppedFor >= c_giveUpSeconds) {
            GiveUpMachine("cannot be reached");
            co_return;
        }
    }
}

void AICustomer::GiveUpMachine(const char* why) {
    MachineElement* machine = Machine();
    Engine::Log::Warning("AICustomer: machine " +
                         (machine ? machine->gameObject().name() : std::string("(destroyed)")) +
                         " " + why + ", the customer leaves");
    // This stops the watch sequence that the call comes from, so WatchMachine returns straight
    // afterwards.
    LeaveMachine();
}

Engine::Sequence AICustomer::RequestSequence() {
    co_await Engine::NextFrame{};
    SetRequestedResource();
    if (!m_requestedResource) {
        MachineElement* machine = Machine();
        Engine::Log::Warning("AICustomer: nothing to request in the room of machine " +
                             (machine ? machine->gameObject().name() : std::string("(gone)")) +
                             ", the customer leaves unpaid");
        StartSequence(c_leaveSequence, LeaveLater());
        co_return;
    }
    ShowRequestPicto();
}

void AICustomer::SetRequestedResource() {
    // Cleared first, so that every early return below leaves no request; RequestSequence then
    // sends the customer away unpaid.
    m_requestedResource.Reset();
    MachineElement* machine = Machine();
    World* world = World::Instance();
    if (!machine || !world) return;
    const std::string room = machine->GetRoomName();
    std::vector<StackItemElement*>& candidates = RequestCandidates();
    candidates.clear();
    for (const auto& handle : world->Elements()) {
        GroundElement* element = handle.Get();
        if (!element || !element->Active()) continue;
        auto* stack = dynamic_cast<StackItemElement*>(element);
        if (stack && stack->GetRoomName() == room) candidates.push_back(stack);
    }
    // The choice is among stacks, not kinds of item: two stacks of one content and one of another
    // make three candidates.
    StackItemElement* chosen = ListUtils::Random(candidates);
    candidates.clear();
    if (!chosen) return;
    m_requestedResource = chosen;
    Engine::Log::Info("REQUESTING : " + chosen->Content());
}

void AICustomer::ShowRequestPicto() {
    Engine::GameObject* picto = m_requestPicto.Get();
    StackItemElement* resource = m_requestedResource.Get();
    if (!picto || !resource) return;
    if (Engine::GameObject* image = picto->FindChild("Picto"))
        if (auto* sprite = image->GetComponent<Engine::Image>())
            sprite->SetSprite(resource->Picto());
    picto->SetActive(true);
    m_requestShown = true;
    // The zone watch starts together with the picto, so it takes no item before the wish can be
    // seen.
    StartSequence(c_zoneSequence, WatchZone());
}

Engine::Sequence AICustomer::WatchZone() {
    // Someone already standing in the zone with the item serves now; the zone's own entry
    // (OnPlayerEnterZone) still serves the player who walks in later.
    while (HasOpenRequest()) {
        ServeFromZone();
        // Checked again right after serving, so a filled request ends the sequence without waiting
        // another frame.
        if (!HasOpenRequest()) break;
        co_await Engine::NextFrame{};
    }
}

void AICustomer::ServeFromZone() {
    MachineElement* machine = Machine();
    if (!machine) return;
    CharactersManager* characters = CharactersManager::Instance();
    Character* player = characters ? characters->GetPlayer() : nullptr;
    // The player is tried before the workers, so when both stand in the zone with the item, the
    // player serves and is the payee.
    if (player && machine->HasInZone(*player)) {
        CheckPlayerStack();
        if (m_resourceFilled) return;
    }
    for (const auto& handle : machine->InZone()) {
        Character* other = handle.Get();
        // The player has had a turn above, and customers in the zone do not serve each other.
        if (!other || other->IsPlayer() || other->IsCustomer()) continue;
        if (!other->gameObject().activeInHierarchy()) continue;
        if (CheckWorkerStack(*other)) return;
    }
}

void AICustomer::CheckPlayerStack() {
    if (m_resourceFilled) return;
    StackItemElement* resource = m_requestedResource.Get();
    CharactersManager* characters = CharactersManager::Instance();
    Character* player = characters ? characters->GetPlayer() : nullptr;
    CharacterStack* stack = player ? player->Stack() : nullptr;
    // UseItem stands last so that it runs only with a stack and a resource present; its success
    // leads straight to RequestFilled, so an item used is a request served.
    if (!stack || !resource || !stack->UseItem(resource->Content())) return;
    RequestFilled(false);
}

// Returns true when this worker served, which ends the search in ServeFromZone.
bool AICustomer::CheckWorkerStack(Character& worker) {
    if (m_resourceFilled || m_leaving) return false;
    StackItemElement* resource = m_requestedResource.Get();
    CharacterStack* stack = worker.Stack();
    if (!stack || !resource || !stack->UseItem(resource->Content())) return false;
    RequestFilled(true);
    return true;
}

void AICustomer::RequestFilled(bool byWorker) {
    // Both stack checks test this flag before using an item, so one request is not filled and paid
    // twice.
    m_resourceFilled = true;
    if (auto* sounds = Varo::FX::SoundManager::Instance()) sounds->Play("item_delivered");
    m_servedByWorker = byWorker;
    if (Engine::GameObject* picto = m_requestPicto.Get()) picto->SetActive(false);
    const CharactersManager* characters = CharactersManager::Instance();
    const int multiplier = characters ? characters->PayoutMultiplier() : 1;
    // The player's own serve pays into the player's hands; a worker's waits at the machine.
    Character* payee = byWorker || !characters ? nullptr : characters->GetPlayer();
    // Stays 0 when the machine or the requested element has gone; the serve is still reported to
    // the manager and the customer still leaves.
    int paid = 0;
    if (MachineElement* machine = Machine())
        if (StackItemElement* resource = m_requestedResource.Get()) {
            // A price of 5 with a multiplier of 2 drops 10. Without a characters manager the
            // multiplier is 1.
            paid = resource->Price() * multiplier;
            machine->DropMoney(paid, payee);
        }
    if (AIManager* ai = AIManager::Instance()) ai->NoteServed(byWorker, paid);
    StartSequence(c_leaveSequence, LeaveLater());
}

Engine::Sequence AICustomer::LeaveLater() {
    co_await Engine::WaitForSeconds{m_leaveMachineTime};
    LeaveMachine();
}

void AICustomer::LeaveMachine() {
    // The timed leave and the machine watch both end here; the first call does the work and later
    // ones return.
    if (m_leaving) return;
    m_leaving = true;
    // glm::quat takes w first, so this is the identity: the model loses any turn relative to its
    // parent before walking off.
    if (Engine::GameObject* pivot = ModelPivot())
        pivot->transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    StopSequence(c_watchSequence);
    StopCurrentAction(ActionList::UseMachine, nullptr);
    if (CharacterAnimator* animator = Animator()) {
        animator->ClearTopAnimation();
        animator->Idle();
    }
    StopSequence(c_zoneSequence);
    if (MachineElement* machine = Machine()) {
        machine->SetUsed(false);
        // The link is cleared only if it still points to this customer, so another customer's link
        // is left alone.
        if (machine->Customer() == this) machine->SetCustomer(nullptr);
    }
    StartSequence(c_exitSequence, WaitForExit());
}

Engine::Sequence AICustomer::WaitForExit() {
    co_await Engine::WaitForSeconds{c_exitWalkDelay};
    World* world = World::Instance();
    // Without a world the exit is the customer's own position, so the loop below ends at its first
    // check.
    const glm::vec3 exit = world ? world->GetCustomerExit() : transform().position();
    // Switched on before MoveTo, since the walk out needs the agent even if it was off at the
    // machine.
    if (Engine::NavMeshAgent* agent = Agent()) agent->SetEnabled(true);
    MoveTo(exit);
    for (;;) {
        const glm::vec3 offset = transform().position() - exit;
        // The limit is already squared, which saves a root: an offset of (3, 0, 4) compares as 25.
        // Height counts as well.
        if (glm::dot(offset, offset) <= c_exitDistanceSquared) break;
        co_await Engine::NextFrame{};
    }
    // Gone from the world as a destroyed customer would be; the manager keeps the object for
    // the next customer of its kind. Taking it back stops this sequence, which ends here.
    AIManager* ai = AIManager::Instance();
    // The object is destroyed when there is no manager or the manager declines it.
    if (!ai || !ai->TakeBackCustomer(*this)) scene().Destroy(&gameObject());
}
