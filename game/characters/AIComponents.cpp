/*
 * Registers these components under the names serialized data uses, together with the action and
 * the parameters class that the UseMachine kind needs.
 */
#include "AIComponents.h"

#include "AICustomer.h"
#include "AIFarmWorker.h"
#include "AIManager.h"
#include "AIWorker.h"
#include "ActionFactory.h"
#include "CharactersManager.h"
#include "Engine/Serialization.h"
#include "Player.h"
#include "UseMachineAction.h"
#include "UseMachineActionParameters.h"
#include "WaitingLine.h"

// Call it before loading scenes or parameters that use these names: ActionParameters::Read, for
// one, throws on a class name without a reader.
void RegisterAIComponents() {
    Engine::RegisterComponent<AIManager>("AIManager");
    Engine::RegisterComponent<CharactersManager>("CharactersManager");
    Engine::RegisterComponent<WaitingLine>("WaitingLine");
    Engine::RegisterComponent<AIWorker>("AIWorker");
    Engine::RegisterComponent<AIFarmWorker>("AIFarmWorker");
    Engine::RegisterComponent<AICustomer>("AICustomer");
    Engine::RegisterComponent<UseMachineAction>("UseMachineAction");
    ActionFactory::Register<UseMachineAction>(ActionList::UseMachine);
    ActionParameters::RegisterKind<UseMachineActionParameters>("UseMachineActionParameters");
}
