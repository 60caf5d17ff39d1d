/*
 * Ties each world component type to the text name by which scene files refer to it. It is one flat
 * list of registrations with no other state or logic.
 */
#include "world/WorldComponents.h"

#include "Engine/ComponentRegistry.h"
#include "world/CustomerExit.h"
#include "world/CustomerSpawn.h"
#include "world/PlayerSpawn.h"
#include "world/Room.h"
#include "world/World.h"
#include "world/elements/ActionZoneElement.h"
#include "world/elements/Doors.h"
#include "world/elements/GroundElement.h"
#include "world/elements/ScrollMaterialOffset.h"
#include "world/elements/StackItemElement.h"
#include "world/ground/GroundPrice.h"
#include "world/ground/GroundTile.h"
#include "world/machines/BoxingMachineElement.h"
#include "world/machines/MachineElement.h"
#include "world/machines/TreadmillMachineElement.h"
#include "world/triggers/CompoundTriggerGroup.h"
#include "world/triggers/SubTrigger.h"

// Must run before a scene that uses these names is loaded. The strings are part of the scene
// format: renaming a class is harmless while its string stays, but changing a string cuts off
// existing scenes that use it. A new component needs its header above and a line here.
void RegisterWorldComponents() {
    Engine::RegisterComponent<SubTrigger>("SubTrigger");
    // CompoundTrigger and MouseCollider have no header of their own name in the list above; their
    // definitions come in through the other includes.
    Engine::RegisterComponent<CompoundTrigger>("CompoundTrigger");
    Engine::RegisterComponent<CompoundTriggerGroup>("CompoundTriggerGroup");
    Engine::RegisterComponent<MouseCollider>("MouseCollider");

    Engine::RegisterComponent<World>("World");
    Engine::RegisterComponent<Room>("Room");
    Engine::RegisterComponent<PlayerSpawn>("PlayerSpawn");
    Engine::RegisterComponent<CustomerSpawn>("CustomerSpawn");
    Engine::RegisterComponent<CustomerExit>("CustomerExit");
    Engine::RegisterComponent<GroundTile>("GroundTile");
    Engine::RegisterComponent<GroundPrice>("GroundPrice");
    Engine::RegisterComponent<GroundElement>("GroundElement");
    Engine::RegisterComponent<ActionZoneElement>("ActionZoneElement");
    Engine::RegisterComponent<StackItemElement>("StackItemElement");
    Engine::RegisterComponent<MachineElement>("MachineElement");
    Engine::RegisterComponent<BoxingMachineElement>("BoxingMachineElement");
    Engine::RegisterComponent<TreadmillMachineElement>("TreadmillMachineElement");
    Engine::RegisterComponent<Doors>("Doors");
    Engine::RegisterComponent<ScrollMaterialOffset>("ScrollMaterialOffset");
}
