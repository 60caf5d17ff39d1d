#include "world/elements/ActionZoneElement.h"

#include "Engine/GameObject.h"
#include "Engine/Layers.h"
#include "characters/Character.h"
#include "flow/GameManager.h"

void ActionZoneElement::Init() {
    GroundElement::Init();
}

void ActionZoneElement::ListenToZone() {
    m_collider = gameObject().GetComponentInChildren<SubTrigger>(true);
    if (SubTrigger* zone = m_collider.Get()) {
        m_connections += zone->OnSubTriggerEnter.Connect(
            [this](Engine::Collider& other) { OnActionZoneEnter(other); });
        m_connections += zone->OnSubTriggerExit.Connect(
            [this](Engine::Collider& other) { OnActionZoneExit(other); });
    }
}

void ActionZoneElement::Show(bool animate) {
    if (!gameObject().activeSelf() && animate && !m_analyticsTrackingName.empty()) {
        if (GameManager* game = GameManager::Instance())
            game->TrackElementUnlocked(m_analyticsTrackingName);
    }
    GroundElement::Show(animate);
}

void ActionZoneElement::EnterActionZone(Character&) {}

void ActionZoneElement::ExitActionZone(Character&) {}

Character* ActionZoneElement::ZoneCharacter(Engine::Collider& other) {
    static const int characterLayer = Engine::Layers::NameToLayer("Character");
    if (other.gameObject().layer() != characterLayer) return nullptr;
    return other.gameObject().GetComponentInParent<Character>();
}

void ActionZoneElement::OnActionZoneEnter(Engine::Collider& other) {
    if (Character* character = ZoneCharacter(other)) EnterActionZone(*character);
}

void ActionZoneElement::OnActionZoneExit(Engine::Collider& other) {
    if (Character* character = ZoneCharacter(other)) ExitActionZone(*character);
}
