#pragma once
// The pick-up sphere of a character: every physics step, each collectible inside is offered to
// the character (Collectible::MoveToCharacter decides whether it comes).

#include "Engine/Component.h"
#include "Engine/Object.h"

namespace Engine {
class Collider;
class SphereCollider;
}  // namespace Engine
class Character;

class AttractionZone : public Engine::Component {
public:
    // The layer of the characters, which the zone never pairs with (collectibles are on
    // other layers).
    static constexpr const char* kCharacterLayer = "Character";
    // The coins' layer: only the player's zone pairs with it.
    static constexpr const char* kCoinLayer = "Coin";

    // Finds the sphere trigger on this object and the character above.
    void Init();
    // Sets the sphere's radius (4.5 for the player once the game starts, 10 for a working
    // worker).
    void SetRadius(float radius);
    float Radius() const;

    void OnTriggerStay(Engine::Collider& other) override;

private:
    Engine::Handle<Engine::SphereCollider> m_collider;
    Engine::Handle<Character> m_character;
};
