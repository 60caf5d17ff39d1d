#include "CharacterComponents.h"

#include "AnimationEventCatcher.h"
#include "ArrowIndicator.h"
#include "AttractionZone.h"
#include "AutoRotate.h"
#include "CharacterAnimator.h"
#include "CharacterStack.h"
#include "Collectible.h"
#include "Engine/Serialization.h"
#include "GaugeTake.h"
#include "LockOnTransform.h"
#include "LockRotation.h"
#include "Player.h"
#include "StackableItem.h"

void RegisterCharacterComponents() {
    Engine::RegisterComponent<Player>("Player");
    Engine::RegisterComponent<CharacterAnimator>("CharacterAnimator");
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
}
