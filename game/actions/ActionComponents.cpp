/*
 * Ties each action class to a component name and to the ActionList value it is created for, and
 * each parameter class to its kind name; an action needs all three entries, so a new one adds
 * three lines here.
 */
#include "actions/ActionComponents.h"

#include "Engine/ComponentRegistry.h"
#include "actions/StackAction.h"
#include "actions/StackActionParameters.h"
#include "actions/TerraformAction.h"
#include "actions/TerraformActionParameters.h"
#include "characters/ActionFactory.h"

void RegisterActionComponents() {
    Engine::RegisterComponent<StackAction>("StackAction");
    Engine::RegisterComponent<TerraformAction>("TerraformAction");
    ActionFactory::Register<StackAction>(ActionList::Stack);
    ActionFactory::Register<TerraformAction>(ActionList::Terraform);
    ActionParameters::RegisterKind<StackActionParameters>("StackActionParameters");
    ActionParameters::RegisterKind<TerraformActionParameters>("TerraformActionParameters");
}
