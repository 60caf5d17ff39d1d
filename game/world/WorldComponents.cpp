#include "WorldComponents.h"

#include "ActionZoneElement.h"
#include "BoxingMachineElement.h"
#include "CompoundTriggerGroup.h"
#include "CustomerExit.h"
#include "CustomerSpawn.h"
#include "Doors.h"
#include "Engine/Serialization.h"
#include "GroundElement.h"
#include "GroundPrice.h"
#include "GroundTile.h"
#include "MachineElement.h"
#include "PlayerSpawn.h"
#include "Room.h"
#include "ScrollMaterialOffset.h"
#include "StackItemElement.h"
#include "SubTrigger.h"
#include "TreadmillMachineElement.h"
#include "World.h"

void RegisterWorldComponents() {
    Engine::RegisterComponent<SubTrigger>("SubTrigger");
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
