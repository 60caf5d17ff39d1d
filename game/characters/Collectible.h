#pragma once
// A coin (or any pooled pick-up) that machines throw out: it flies off under physics, may be
// attracted after a second, then flies to the character that claimed it, faster every frame,
// and is collected on arrival, crediting its amount when that character is the player.
//
// Life of one hand-out: handed out (physics on, not collectable) -> thrown -> collectable
// after 1 s -> attracted (kinematic, flying) -> collected -> handed back.

#include "Engine/Object.h"
#include "Engine/Sequence.h"
#include "characters/Dropable.h"

#include <glm/glm.hpp>

#include <string>

namespace Engine {
class Rigidbody;
class TrailRenderer;
}  // namespace Engine
class Character;

class Collectible : public Dropable {
public:
    static constexpr float c_collectDelay = 1.f;      // seconds after a throw
    static constexpr float c_startSpeed = 5.f;        // units per second when attracted
    static constexpr float c_acceleration = 1.2f;     // speed factor per frame of flight
    static constexpr float c_arrivalDistance = 0.2f;  // world units from the aim point
    static constexpr float c_aimHeight = 2.f;         // above the target's position

    // Pool hooks: a fresh hand-out starts with physics on and nothing claimed; a hand-back
    // drops a pending fly-to-player.
    void PoolInit() override;
    void PoolRelease() override;

    // Places the coin at position and throws it up and out in a random direction (a, 2, b).
    void Drop(const glm::vec3& position, float multiplier);
    // Places the coin at position and throws it towards ownerPosition, turned by up to 45
    // degrees either way and lifted.
    void Drop(const glm::vec3& position, const glm::vec3& ownerPosition, float multiplier);
    // Leaves the coin to the player: other characters' zones ignore it.
    void NoIAGrab();
    // Starts the flight to character when the coin may go to it and nobody claimed it yet.
    void MoveToCharacter(Character& character);
    // After delay seconds: collectable, then MoveToCharacter(character).
    void AutoMoveToPlayer(Character& character, float delay);

    bool Cancollect() const { return m_canCollect; }
    bool Taken() const { return m_taken; }
    bool AICanGrab() const { return m_AICanGrab; }
    Character* TargetCharacter() const;
    float FlightSpeed() const { return m_moveSpeed; }
    const std::string& Resource() const { return m_resource; }
    // What collecting it credits: its own amount and what was added to it since it was handed
    // out.
    int Amount() const { return m_amount + m_addedAmount; }
    // Makes the coin worth more (a machine with many coins waiting adds its payout to them
    // instead of throwing out more).
    void AddAmount(int amount) { m_addedAmount += amount > 0 ? amount : 0; }

    void Update() override;
    // While enabled the collectible is listed in Engine::EnabledList<Collectible> (what lies
    // about or flies, found without a walk of the scene).
    void OnEnable() override;
    void OnDisable() override;
    ~Collectible() override;

    template <class V>
    void Visit(V& v) {
        Dropable::Visit(v);
        v("m_resource", m_resource);
        v("m_amount", m_amount);
        v("m_particleId", m_particleId);
    }

private:
    void DropInDirection(glm::vec3 direction, float multiplier);
    void EnableCollect() { m_canCollect = true; }
    void Collect();
    void PlaceAt(const glm::vec3& position);
    Engine::Sequence ResetTrail();
    Engine::Sequence EnableCollectLater();
    Engine::Sequence MoveToPlayerLater(Engine::Handle<Character> character, float delay);

    std::string m_resource;  // currency credited on collection, e.g. "coin"
    int m_amount = 1;
    int m_addedAmount = 0;     // since the hand-out
    std::string m_particleId;  // effect where it is collected; none when empty
    Engine::Handle<Engine::TrailRenderer> m_trail;
    bool m_taken = false;
    Engine::Handle<Engine::Rigidbody> m_rb;
    Engine::Handle<Character> m_targetCharacter;
    bool m_canCollect = false;
    float m_moveSpeed = 0.f;  // units per second towards the target
    bool m_AICanGrab = true;
    // The delayed fly-to-player runs as the sequence of this name.
    static constexpr const char* c_moveSequence = "AutoMoveToPlayer";
};
