/*
 * Binds the concrete character components to text names in the engine's component registry, so
 * that objects described as data can be given them by name. The function keeps no state of its own
 * and only fills the registry, so it has to run before anything looks up one of these names.
 */
#include "characters/CharacterComponents.h"

#include "Engine/ComponentRegistry.h"
#include "characters/AnimationEventCatcher.h"
#include "characters/ArrowIndicator.h"
#include "characters/AttractionZone.h"
#include "characters/AutoRotate.h"
#include "characters/CarriedCount.h"
#include "characters/CharacterAnimator.h"
#include "characters/CharacterRig.h"
#include "characters/CharacterStack.h"
#include "characters/Collectible.h"
#include "characters/GaugeTake.h"
#include "characters/LockOnTransform.h"
#include "characters/LockRotation.h"
#include "characters/Player.h"
#include "characters/StackableItem.h"

void RegisterCharacterComponents() {
    // The string, not the C++ type, is what scene data refers to: a class can be renamed freely,
    // but changing its string cuts off the scenes that use it.
    Engine::RegisterComponent<Player>("Player");
    Engine::RegisterComponent<CharacterAnimator>("CharacterAnimator");
    Engine::RegisterComponent<CharacterRig>("CharacterRig");
    Engine::RegisterComponent<AnimationEventCatcher>("AnimationEventCatcher");
    Engine::RegisterComponent<ArrowIndicator>("ArrowIndicator");
    Engine::RegisterComponent<GaugeTake>("GaugeTake");
    Engine::RegisterComponent<LockOnTransform>("LockOnTransform");
    Engine::RegisterComponent<LockRotation>("LockRotation");
    Engine::RegisterComponent<AutoRotate>("AutoRotate");
    Engine::RegisterComponent<CharacterStack>("CharacterStack");
    Engine::RegisterComponent<StackableItem>("StackableItem");
    Engine::RegisterComponent<AttractionZone>("AttractionZone");
    Engine::RegisterComponent<Dropable>("Dropable");
    Engine::RegisterComponent<Collectible>("Collectible");
    Engine::RegisterComponent<CarriedCount>("CarriedCount");
}
