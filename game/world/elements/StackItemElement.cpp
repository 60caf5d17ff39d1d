/*
 * Starts the stack action when a served character enters the zone and stops it when that character
 * leaves.
 */
#include "world/elements/StackItemElement.h"

#include "Engine/GameObject.h"
#include "characters/Character.h"
#include "world/triggers/SubTrigger.h"

void StackItemElement::Init() {
    ActionZoneElement::Init();
    // The base Init does not subscribe; without this call the zone's events would not reach the
    // two hooks below.
    ListenToZone();
}

bool StackItemElement::Serves(const Character& character) const {
    // Workers take from the stacks of their own resource only.
    return character.IsPlayer() || character.GrabsResource(m_boxContentId);
}

void StackItemElement::EnterActionZone(Character& character) {
    if (Serves(character)) character.StartAction(ActionList::Stack, this);
}

void StackItemElement::ExitActionZone(Character& character) {
    if (Serves(character)) character.StopCurrentAction(ActionList::Stack, this);
}
