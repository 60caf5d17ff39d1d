/*
 * Registers the demand side's components under their names, then ties the use-machine action to
 * its ActionList value and its parameters to their kind name.
 */
#include "demand/AIComponents.h"

#include "Engine/ComponentRegistry.h"
#include "characters/ActionFactory.h"
#include "characters/Player.h"
#include "demand/AICustomer.h"
#include "demand/AIFarmWorker.h"
#include "demand/AIManager.h"
#include "demand/AIWorker.h"
#include "demand/CharactersManager.h"
#include "demand/GoalGuide.h"
#include "demand/TutoManager.h"
#include "demand/UseMachineAction.h"
#include "demand/UseMachineActionParameters.h"
#include "demand/WaitingLine.h"

void RegisterAIComponents() {
    // The names are given apart from the classes, so renaming a class in code need not change the
    // name it is registered under.
    Engine::RegisterComponent<AIManager>("AIManager");
    Engine::RegisterComponent<CharactersManager>("CharactersManager");
    Engine::RegisterComponent<WaitingLine>("WaitingLine");
    Engine::RegisterComponent<AIWorker>("AIWorker");
    Engine::RegisterComponent<AIFarmWorker>("AIFarmWorker");
    Engine::RegisterComponent<AICustomer>("AICustomer");
    Engine::RegisterComponent<UseMachineAction>("UseMachineAction");
    Engine::RegisterComponent<TutoManager>("TutoManager");
    Engine::RegisterComponent<GoalGuide>("GoalGuide");
    // UseMachineAction is registered above as a component and here under the value by which
    // AICustomer stops it.
    ActionFactory::Register<UseMachineAction>(ActionList::UseMachine);
    ActionParameters::RegisterKind<UseMachineActionParameters>("UseMachineActionParameters");
}
