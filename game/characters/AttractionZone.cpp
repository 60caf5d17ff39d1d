#include "characters/AttractionZone.h"

#include "Engine/Collider.h"
#include "Engine/GameObject.h"
#include "Engine/Layers.h"
#include "characters/Character.h"
#include "characters/Collectible.h"

void AttractionZone::Init() {
    m_collider = gameObject().GetComponent<Engine::SphereCollider>();
    Character* character = gameObject().GetComponentInParent<Character>();
    m_character = character;
    // Only collectibles are pulled in: the characters it passes (a crowd of workers at a
    // stack, the customers in line) have no trigger events with it, which would cost every
    // step; nor, but for the player's, the coins, which only the player ever takes.
    const bool takesCoins = character && character->IsPlayer();
    if (Engine::SphereCollider* sphere = m_collider.Get())
        sphere->SetTriggerExcludeLayers(takesCoins
                                            ? Engine::Layers::Mask({kCharacterLayer})
                                            : Engine::Layers::Mask({kCharacterLayer, kCoinLayer}));
}

void AttractionZone::SetRadius(float radius) {
    if (Engine::SphereCollider* sphere = m_collider.Get()) sphere->SetRadius(radius);
}

float AttractionZone::Radius() const {
    const Engine::SphereCollider* sphere = m_collider.Get();
    return sphere ? sphere->m_radius : 0.f;
}

void AttractionZone::OnTriggerStay(Engine::Collider& other) {
    Character* character = m_character.Get();
    if (!character) return;
    if (Collectible* collectible = other.gameObject().GetComponent<Collectible>())
        collectible->MoveToCharacter(*character);
}
