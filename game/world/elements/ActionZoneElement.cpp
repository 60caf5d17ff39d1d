/*
 * Turns the collider events of a sub-trigger into enter and exit calls for characters, and keeps
 * the list of who is inside. Each handler maps the collider to a character, updates m_inZone and
 * then calls the virtual hook, so an override sees the list already up to date. Nothing arrives
 * until ListenToZone has run.
 */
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
    // Tested before the base call, which activates the object; afterwards activeSelf would be true
    // and the unlock would go untracked.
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

bool ActionZoneElement::HasInZone(const Character& character) const {
    // Being listed is not enough: a character whose object is inactive gives false, though its
    // entry stays in the list.
    for (const auto& handle : m_inZone)
        if (handle.Get() == &character) return character.gameObject().activeInHierarchy();
    return false;
}

void ActionZoneElement::OnActionZoneEnter(Engine::Collider& other) {
    Character* character = ZoneCharacter(other);
    if (!character) return;
    // Gone characters leave the list here, so it stays as short as the crowd in the zone.
    std::erase_if(m_inZone, [character](const Engine::Handle<Character>& h) {
        return !h.Get() || h.Get() == character;
    });
    // The earlier entry was erased above, so a character is listed once, at its latest entry: A,
    // B, then A again leaves B, A.
    m_inZone.emplace_back(character);
    EnterActionZone(*character);
}

void ActionZoneElement::OnActionZoneExit(Engine::Collider& other) {
    Character* character = ZoneCharacter(other);
    if (!character) return;
    std::erase_if(m_inZone, [character](const Engine::Handle<Character>& h) {
        return !h.Get() || h.Get() == character;
    });
    ExitActionZone(*character);
}
