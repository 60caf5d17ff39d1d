#pragma once
// Re-publishes its own trigger collider's contacts as events, so that an element higher up in
// the hierarchy can listen to a collider that is not its own. Nothing is stored or filtered.

#include "Engine/Collider.h"
#include "Engine/Event.h"

class SubTrigger : public Engine::Component {
public:
    Engine::Event<Engine::Collider&> OnSubTriggerEnter;
    Engine::Event<Engine::Collider&> OnSubTriggerExit;

    void OnTriggerEnter(Engine::Collider& other) override { OnSubTriggerEnter.Raise(other); }
    void OnTriggerExit(Engine::Collider& other) override { OnSubTriggerExit.Raise(other); }
};
