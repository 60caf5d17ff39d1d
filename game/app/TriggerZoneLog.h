#pragma once
// Writes the contacts of the SubTrigger on its object to the log, "ZONE <zone> ENTER <other>"
// and "ZONE <zone> EXIT <other>": a debugging aid for zones in test scenes.

#include "Engine/Component.h"
#include "Engine/Event.h"
#include "Engine/Object.h"

class SubTrigger;

namespace Engine {
class Collider;
}

class TriggerZoneLog : public Engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnEnter(Engine::Collider& other);
    void OnExit(Engine::Collider& other);

    Engine::Handle<SubTrigger> m_trigger;
    Engine::Connections m_connections;  // to the events this listens to
};
