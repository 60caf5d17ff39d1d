#pragma once
// A customer working on its machine: placed on the machine's position dummy with the machine's
// animation, it starts asking for its resource RequestDelay seconds later (the request shows
// one frame after that). While it works, the player's arrivals in the machine's zone are
// passed to the customer, and the customer's animation events to the machine. Completing the
// action moves the customer to the machine's exit dummy; its agent stays off until the
// customer walks away.

#include "Engine/Event.h"
#include "Engine/Object.h"
#include "Engine/Sequence.h"
#include "characters/CharacterAction.h"

#include <string>

class AICustomer;
class AnimationEventCatcher;
class MachineElement;

class UseMachineAction : public CharacterAction {
public:
    static constexpr float c_placeDuration = 0.15f;  // seconds of the tweens on and off

    void Init() override;
    // param is the machine whose zone the customer entered; any other machine than the
    // customer's own, or a character that is no customer, completes the action at once.
    void Execute(Engine::Object* param) override;
    void Complete() override;
    void OnDestroy() override;

    MachineElement* Machine() const;
    AICustomer* Customer() const;

private:
    void CheckPlayerStack();
    void OnAnimationEventCatched(const std::string& evt);
    Engine::Sequence Working();

    Engine::Handle<MachineElement> m_machine;
    Engine::Handle<AICustomer> m_customer;
    Engine::Handle<AnimationEventCatcher> m_catcher;
    Engine::Connection m_playerEnterListener;
    Engine::Connection m_animationListener;
};
