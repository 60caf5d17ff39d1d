/*
 * Puts a customer to work on its own machine and takes it off again. Execute checks the pair,
 * stores handles to both and starts Working, a sequence that places the model, starts the machine
 * and, after a delay, tells the customer to begin. Meanwhile the two connections relay events
 * through those same handles, so an event that finds its target gone is dropped. Complete reverses
 * the placement and must stop the sequence first, since a pending delay could still start the
 * work.
 */
#include "demand/UseMachineAction.h"

#include "Engine/Ease.h"
#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Engine/NavMeshAgent.h"
#include "Engine/Transform.h"
#include "Engine/Tweens.h"
#include "characters/AnimationEventCatcher.h"
#include "characters/CharacterAnimator.h"
#include "demand/AICustomer.h"
#include "demand/UseMachineActionParameters.h"
#include "world/machines/MachineElement.h"

#include <glm/glm.hpp>

namespace {
constexpr const char* c_parametersFile = "UseMachineParameters";
constexpr const char* c_workSequence = "Working";
}  // namespace

MachineElement* UseMachineAction::Machine() const {
    return m_machine.Get();
}

AICustomer* UseMachineAction::Customer() const {
    return m_customer.Get();
}

void UseMachineAction::Init() {
    CharacterAction::Init();
    m_speedInfluence = false;
    LoadParameters(c_parametersFile);
    // Connected before a machine is known. Events caught before Execute stores one end in
    // OnAnimationEventCatched, where the empty handle ignores them.
    AnimationEventCatcher* catcher = gameObject().GetComponentInChildren<AnimationEventCatcher>();
    m_catcher = catcher;
    if (catcher)
        m_animationListener = catcher->OnAnimationEventCatched.Connect(
            [this](const std::string& evt) { OnAnimationEventCatched(evt); });
}

void UseMachineAction::Execute(Engine::Object* param) {
    CharacterAction::Execute(param);
    auto* customer = dynamic_cast<AICustomer*>(GetCharacter());
    auto* machine = dynamic_cast<MachineElement*>(param);
    // The check comes before the handles and the zone listener are set, so a refused machine is
    // neither started nor listened to by this call.
    if (!customer || !machine || customer->Machine() != machine) {
        Complete();
        return;
    }
    m_customer = customer;
    m_machine = machine;
    m_playerEnterListener = machine->OnPlayerEnterZone.Connect([this] { CheckPlayerStack(); });
    Engine::Log::Info("WORKING ON MACHINE : " + machine->gameObject().name());
    Engine::NavMeshAgent* agent = customer->Agent();
    if (!agent) agent = gameObject().GetComponentInChildren<Engine::NavMeshAgent>();
    // An enabled agent would go on steering the transform that Working is about to tween.
    if (agent) agent->SetEnabled(false);
    StartSequence(c_workSequence, Working());
}

Engine::Sequence UseMachineAction::Working() {
    // These raw pointers serve only up to the first co_await; later frames must ask the handles
    // again, since either object may be destroyed during a wait.
    MachineElement* machine = m_machine.Get();
    AICustomer* customer = m_customer.Get();
    if (!machine || !customer) co_return;
    using Engine::Tweens::MoveTo;
    // The root goes to the machine's own position, while the model pivot goes separately to the
    // dummy. The pivot's rotation is set at once and only the positions take the 0.15 seconds.
    MoveTo(transform(), machine->transform().position(), c_placeDuration)
        .SetEase(Engine::Ease::InQuad);
    Engine::GameObject* pivot = customer->ModelPivot();
    if (Engine::GameObject* dummy = machine->PositionDummy(); pivot && dummy) {
        MoveTo(pivot->transform(), dummy->transform().position(), c_placeDuration)
            .SetEase(Engine::Ease::InQuad);
        Engine::Transform& t = pivot->transform();
        t.SetRotation(
            Engine::LookRotation(dummy->transform().forward(), {0.f, 1.f, 0.f}, t.rotation()));
    }
    if (CharacterAnimator* animator = customer->Animator())
        animator->StartAction(ActionList::UseMachine, machine->Animation());
    machine->StartActivity();
    co_await Engine::NextFrame{};

    const auto* parameters = dynamic_cast<const UseMachineActionParameters*>(Parameters());
    if (!parameters) {
        Engine::Log::Error(
            "UseMachineAction: \"ActionParameters/UseMachineParameters\" is "
            "missing or not UseMachineActionParameters; the customer stays idle");
        co_return;
    }
    // With the default 0.5 the work starts one frame and half a second after the placing began,
    // well after the 0.15 second tweens. A delay shorter than those would start it while the model
    // is still sliding.
    co_await Engine::WaitForSeconds{parameters->RequestDelay};
    if (AICustomer* c = m_customer.Get()) c->StartWork();
}

void UseMachineAction::Complete() {
    StopSequence(c_workSequence);
    if (MachineElement* machine = m_machine.Get()) {
        m_playerEnterListener.Disconnect();
        machine->StopActivity();
        if (Engine::GameObject* exit = machine->ExitDummy())
            Engine::Tweens::MoveTo(transform(), exit->transform().position(), c_placeDuration)
                .SetEase(Engine::Ease::OutQuad);
    }
    m_animationListener.Disconnect();
    // Asks for the character instead of m_customer, which is still unset when Execute refuses the
    // first machine it is given. Local zero puts the pivot back on its parent, undoing the
    // world-space move made in Working.
    if (Character* character = GetCharacter())
        if (Engine::GameObject* pivot = character->ModelPivot())
            Engine::Tweens::LocalMoveTo(pivot->transform(), glm::vec3(0.f), c_placeDuration)
                .SetEase(Engine::Ease::OutQuad);
    CharacterAction::Complete();
}

void UseMachineAction::OnDestroy() {
    // Gone without completing (the customer's object destroyed): the machine and the catcher
    // must not keep calling into this component.
    m_playerEnterListener.Disconnect();
    m_animationListener.Disconnect();
}

void UseMachineAction::CheckPlayerStack() {
    if (AICustomer* customer = m_customer.Get()) customer->CheckPlayerStack();
}

void UseMachineAction::OnAnimationEventCatched(const std::string& evt) {
    if (MachineElement* machine = m_machine.Get()) machine->InteractionEvent(evt);
}
