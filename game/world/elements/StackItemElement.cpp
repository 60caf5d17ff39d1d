#include "StackItemElement.h"

#include "Character.h"
#include "Engine/GameObject.h"
#include "SubTrigger.h"

void StackItemElement::Init() {
    ActionZoneElement::Init();
    m_collider = gameObject().GetComponentInChildren<SubTrigger>(true);
    if (SubTrigger* zone = m_collider.Get()) {
        zone->OnSubTriggerEnter.Subscribe(
            [this](Engine::Collider& other) { OnActionZoneEnter(other); });
        zone->OnSubTriggerExit.Subscribe(
            [this](Engine::Collider& other) { OnActionZoneExit(other); });
    }
}

void StackItemElement::EnterActionZone(Character& character) {
    if (character.IsPlayer()) character.StartAction(ActionList::Stack, this);
}

void StackItemElement::ExitActionZone(Character& character) {
    if (character.IsPlayer()) character.StopCurrentAction(ActionList::Stack, this);
}
