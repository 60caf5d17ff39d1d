#include "WorldComponents.h"

#include "CompoundTriggerGroup.h"
#include "Engine/Serialization.h"
#include "SubTrigger.h"

void RegisterWorldComponents() {
    Engine::RegisterComponent<SubTrigger>("SubTrigger");
    Engine::RegisterComponent<CompoundTrigger>("CompoundTrigger");
    Engine::RegisterComponent<CompoundTriggerGroup>("CompoundTriggerGroup");
    Engine::RegisterComponent<MouseCollider>("MouseCollider");
}
