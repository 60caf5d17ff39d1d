/*
 * Subscribes to its zone in Init and passes itself along with both the start and the stop of the
 * action, so both name the same stack.
 */
#include "world/elements/StackItemElement.h"

#include "Engine/GameObject.h"
#include "characters/Character.h"
#include "world/triggers/SubTrigger.h"

void StackItemElement::Init() {
    ActionZoneElement::Init();
    ListenToZone();
}

void StackItemElement::EnterActionZone(Character& character) {
    if (character.IsPlayer()) character.StartAction(ActionList::Stack, this);
}

void StackItemElement::ExitActionZone(Character& character) {
    if (character.IsPlayer()) character.StopCurrentAction(ActionList::Stack, this);
}
