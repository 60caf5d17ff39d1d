/*
 * Makes the stack and terraform actions usable in three ways: as components under a scene name, as
 * actions the factory attaches for an ActionList value, and through the parameter kinds registered
 * for them.
 */
#include "ActionComponents.h"

#include "ActionFactory.h"
#include "Engine/Serialization.h"
#include "StackAction.h"
#include "StackActionParameters.h"
#include "TerraformAction.h"
#include "TerraformActionParameters.h"

void RegisterActionComponents() {
    Engine::RegisterComponent<StackAction>("StackAction");
    Engine::RegisterComponent<TerraformAction>("TerraformAction");
    ActionFactory::Register<StackAction>(ActionList::Stack);
    ActionFactory::Register<TerraformAction>(ActionList::Terraform);
    ActionParameters::RegisterKind<StackActionParameters>("StackActionParameters");
    ActionParameters::RegisterKind<TerraformActionParameters>("TerraformActionParameters");
}
