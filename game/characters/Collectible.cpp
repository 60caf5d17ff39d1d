/*
 * Runs a pooled pickup from its drop to its collection. PoolInit resets it, Drop throws it under
 * physics, and after a delay it may be collected. MoveToCharacter then claims it for one character
 * and takes it out of physics, Update flies it to that character, and Collect pays the player and
 * gives the object back. The collectable flag, the target and the taken flag mark these stages, so
 * PoolInit must reset all three before each reuse.
 */
#include "characters/Collectible.h"

#include "Engine/Collider.h"
#include "Engine/EnabledList.h"
#include "Engine/GameObject.h"
#include "Engine/Random.h"
#include "Engine/Time.h"
#include "Engine/TrailRenderer.h"
#include "Varo/FX/HapticManager.h"
#include "Varo/FX/Particles/ParticleManager.h"
#include "Varo/FX/SoundManager.h"
#include "Varo/Inventory/InventoryManager.h"
#include "Varo/Tools/Pool/Pool.h"
#include "characters/Character.h"

#include <glm/gtc/quaternion.hpp>

namespace {
constexpr const char* c_trailSequence = "ResetTrail";
constexpr const char* c_collectSequence = "EnableCollect";
}  // namespace

void Collectible::OnEnable() {
    Dropable::OnEnable();
    Engine::EnabledList<Collectible>::Join(this);
}

void Collectible::OnDisable() {
    Engine::EnabledList<Collectible>::Leave(this);
    Dropable::OnDisable();
}

// Leaves the list here too, so that it never holds a pointer to a destroyed object, even if
// OnDisable did not run.
Collectible::~Collectible() {
    Engine::EnabledList<Collectible>::Leave(this);
}

Character* Collectible::TargetCharacter() const {
    return m_targetCharacter.Get();
}

void Collectible::PoolInit() {
    Dropable::PoolInit();
    m_addedAmount = 0;
    Engine::TrailRenderer* trail = gameObject().GetComponentInChildren<Engine::TrailRenderer>(true);
    m_trail = trail;
    if (trail) StartSequence(c_trailSequence, ResetTrail());
    Engine::Rigidbody* rb = gameObject().GetComponent<Engine::Rigidbody>();
    m_rb = rb;
    if (rb) {
        // The previous flight left the body kinematic, and Collect does not undo that, so physics
        // is switched back on and the old motion cleared.
        rb->SetKinematic(false);
        rb->SetVelocity(glm::vec3(0.f));
        rb->SetAngularVelocity(glm::vec3(0.f));
    }
    m_taken = false;
    m_targetCharacter.Reset();
    m_canCollect = false;
    m_AICanGrab = true;
}

void Collectible::PoolRelease() {
    Dropable::PoolRelease();
    // A delayed move still waiting would otherwise make the next use of this object collectable
    // early and send it to the old character.
    StopSequence(c_moveSequence);
}

Engine::Sequence Collectible::ResetTrail() {
    // A reused coin must not draw a streak from where it was last.
    if (Engine::TrailRenderer* trail = m_trail.Get()) {
        trail->Clear();
        trail->SetEnabled(false);
    }
    // The one-frame wait gives the caller time to place the object before the trail draws again.
    // The handle is read anew because the trail may be gone by then.
    co_await Engine::NextFrame{};
    if (Engine::TrailRenderer* trail = m_trail.Get()) trail->SetEnabled(true);
}

void Collectible::PlaceAt(const glm::vec3& position) {
    // The body follows the object at the next physics step.
    transform().SetPosition(position);
}

void Collectible::Drop(const glm::vec3& position, float multiplier) {
    PlaceAt(position);
    const float a = Engine::Random::Range(-1.f, 1.f);
    const float b = Engine::Random::Range(-1.f, 1.f);
    // The fixed upward 2 keeps the throw steep: even with both sideways parts at 1 it leaves at
    // about 55 degrees.
    DropInDirection({a, 2.f, b}, multiplier);
}

void Collectible::Drop(const glm::vec3& position, const glm::vec3& ownerPosition,
                       float multiplier) {
    PlaceAt(position);
    const float angle = Engine::Random::Range(-45.f, 45.f);
    // Throws towards the owner, turned up to 45 degrees to either side. The added height makes
    // near owners get a steeper arc: one 5 units away on the level gives 45 degrees.
    glm::vec3 direction =
        glm::angleAxis(glm::radians(angle), glm::vec3(0.f, 1.f, 0.f)) * (ownerPosition - position);
    direction.y += 5.f;
    DropInDirection(direction, multiplier);
}

void Collectible::DropInDirection(glm::vec3 direction, float multiplier) {
    const float length = glm::length(direction);
    // A zero direction stays zero instead of being divided by its length; the item then only
    // spins. The multiplier scales the throw, not the spin.
    direction = length > 0.f ? direction / length : glm::vec3(0.f);
    const float s = Engine::Random::Range(8.f, 10.f);
    if (Engine::Rigidbody* rb = m_rb.Get()) rb->AddVelocityChange(direction * s * multiplier);
    const float x = Engine::Random::Range(-10.f, 10.f);
    const float y = Engine::Random::Range(-10.f, 10.f);
    const float z = Engine::Random::Range(-10.f, 10.f);
    if (Engine::Rigidbody* rb = m_rb.Get()) rb->AddAngularVelocityChange({x, y, z});
    StartSequence(c_collectSequence, EnableCollectLater());
}

Engine::Sequence Collectible::EnableCollectLater() {
    co_await Engine::WaitForSeconds{c_collectDelay};
    EnableCollect();
}

void Collectible::NoIAGrab() {
    m_AICanGrab = false;
}

void Collectible::MoveToCharacter(Character& character) {
    if (!m_canCollect) return;
    // The player skips both tests; other characters need an item still open to AI and of a
    // resource they grab.
    if (!character.IsPlayer() && (!m_AICanGrab || !character.GrabsResource(m_resource))) return;
    if (m_targetCharacter) return;  // the first zone to claim it keeps it
    // Update changes the speed during flight, so each claim starts again from the initial value.
    // The body becomes kinematic so that physics does not compete with the positions Update sets.
    m_moveSpeed = c_startSpeed;
    m_targetCharacter = &character;
    if (Engine::Rigidbody* rb = m_rb.Get()) rb->SetKinematic(true);
}

void Collectible::AutoMoveToPlayer(Character& character, float delay) {
    StartSequence(c_moveSequence, MoveToPlayerLater(&character, delay));
}

// Holds a handle because the character may vanish during the delay; the item then just becomes
// collectable. MoveToCharacter can still refuse, for example when another character has claimed it
// meanwhile.
Engine::Sequence Collectible::MoveToPlayerLater(Engine::Handle<Character> character, float delay) {
    co_await Engine::WaitForSeconds{delay};
    EnableCollect();
    if (Character* c = character.Get()) MoveToCharacter(*c);
}

void Collectible::Update() {
    if (!m_targetCharacter) {
        // A handle with an id but no object means the target was destroyed, while one without an
        // id was never set.
        if (m_targetCharacter.Id()) {
            // The target went away mid-flight: fall back under physics, free to be claimed.
            m_targetCharacter.Reset();
            if (Engine::Rigidbody* rb = m_rb.Get()) rb->SetKinematic(false);
        }
        return;
    }
    const glm::vec3 aim =
        m_targetCharacter->transform().position() + glm::vec3(0.f, c_aimHeight, 0.f);
    const glm::vec3 position = transform().position();
    const glm::vec3 toAim = aim - position;
    const float distance = glm::length(toAim);
    const float step = m_moveSpeed * Engine::Time::deltaTime();
    // Lands exactly on the aim when the step would reach it: with 0.3 left and a step of 0.5 it
    // does not overshoot. The zero test also avoids dividing by a zero distance.
    transform().SetPosition(
        distance <= step || distance <= 0.f ? aim : position + toAim / distance * step);
    m_moveSpeed *= c_acceleration;
    if (glm::distance(transform().position(), aim) < c_arrivalDistance) Collect();
}

void Collectible::Collect() {
    // Pays at most once per use; PoolInit clears the flag.
    if (m_taken) return;
    m_taken = true;
    const Character* target = m_targetCharacter.Get();
    // Only the player receives currency here; for other characters the item just plays its
    // particle and goes.
    if (target && target->IsPlayer()) {
        if (auto* haptics = Varo::FX::HapticManager::Instance()) haptics->HapticLightImpact();
        // Before the balance moves: the wallet's own clink stays quiet for a collected coin.
        if (auto* sounds = Varo::FX::SoundManager::Instance()) sounds->Play("coin_collect");
        if (auto* inventory = Varo::Inventory::InventoryManager::Instance())
            inventory->AddCurrency(m_resource, Amount());
    }
    if (!m_particleId.empty())
        if (auto* particles = Varo::FX::Particles::ParticleManager::Instance())
            particles->CreateParticle(m_particleId, transform().position(), true);
    // The target is cleared before the object is handed back, so it does not keep chasing a
    // character, and the hand-over comes last because the effects above still need its position.
    m_targetCharacter.Reset();
    if (auto* pool = Varo::Tools::Pool::Pool::Instance())
        pool->PoolObject(this);
    else
        scene().Destroy(&gameObject());
}
