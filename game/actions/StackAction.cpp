/*
 * Takes items from a stack in a timed coroutine. Execute starts the "Stacking" sequence, which
 * fills the gauge, adds one item to the CharacterStack and repeats until Complete stops it. Init
 * has to run first, since it finds that stack and loads the parameters the sequence reads.
 */
#include "actions/StackAction.h"

#include "Engine/Log.h"

#include "Engine/GameObject.h"
#include "Engine/Time.h"
#include "Varo/FX/SoundManager.h"
#include "actions/StackActionParameters.h"
#include "characters/Character.h"
#include "characters/CharacterStack.h"
#include "characters/GaugeTake.h"
#include "world/elements/StackItemElement.h"

#include <string>

namespace {
GaugeTake* GaugeOf(const Engine::Component& action) {
    return action.gameObject().GetComponentInChildren<GaugeTake>(true);
}
}  // namespace

void StackAction::Init() {
    CharacterAction::Init();
    m_speedInfluence = false;
    m_stack = GetComponent<CharacterStack>();
    LoadParameters("StackParameters");
}

void StackAction::Execute(Engine::Object* param) {
    CharacterAction::Execute(param);
    StartSequence("Stacking", Stacking());
}

void StackAction::Complete() {
    StopSequence("Stacking");
    // The sequence can be stopped in the middle of a fill, where its own Hide is not reached, so
    // the gauge is hidden here.
    if (GaugeTake* gauge = GaugeOf(*this)) gauge->Hide();
    CharacterAction::Complete();
}

Engine::Sequence StackAction::Stacking() {
    const auto* p = dynamic_cast<const StackActionParameters*>(m_parameters.get());
    if (!p) {
        Engine::Log::Error(
            "StackAction: \"ActionParameters/StackParameters\" is missing or not "
            "StackActionParameters; nothing is stacked");
        co_return;  // inert until completed
    }
    co_await Engine::WaitForSeconds{p->StartDelay};
    GaugeTake* gauge = GaugeOf(*this);
    if (gauge) gauge->SetProgress(0.f);
    const auto* element = dynamic_cast<const StackItemElement*>(ExecutionParameter());
    // Copied once per execution, so each cycle of this run adds the same content.
    const std::string content = element ? element->Content() : std::string();
    const Character* character = GetCharacter();
    float t = 0.f;
    while (true) {
        if (character && !character->AcceptsItems()) {
            // A worker at its capacity waits at the stack with no gauge until it can take more.
            t = 0.f;
            if (gauge) gauge->Hide();
            co_await Engine::NextFrame{};
            continue;
        }
        t += Engine::Time::deltaTime();
        if (gauge) {
            gauge->SetProgress(t / p->Interval);
            gauge->Show();
        }
        co_await Engine::NextFrame{};
        // Tested after the frame wait, so the filled gauge is up for a frame before the item
        // moves. With an Interval of 0.5 and frames of 0.2 seconds, t passes it on the third frame
        // at 0.6, and the extra 0.1 is dropped.
        if (t >= p->Interval) {
            t = 0.f;
            if (CharacterStack* stack = m_stack.Get(); stack && !content.empty())
                stack->AddToStack(content);
            if (const Character* character = GetCharacter(); character && character->IsPlayer())
                if (auto* sounds = Varo::FX::SoundManager::Instance()) sounds->Play("item_pickup");
            HapticMedium();
            if (gauge) gauge->Hide();
            co_await Engine::WaitForSeconds{p->PauseAfterItem};
        }
    }
}
