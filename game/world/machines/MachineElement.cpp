/*
 * Starts the use-machine action for customers able to work, announces the player's arrival, and
 * turns payouts into coins. DropMoney throws pooled coins and remembers those without a payee in a
 * list that WaitingCoins prunes and counts. That count decides whether the next payout throws new
 * coins or raises the amounts of those still lying there. The activity and interaction hooks do
 * nothing here, so a subclass overrides just the ones it needs.
 */
#include "world/machines/MachineElement.h"

#include "Engine/GameObject.h"
#include "Varo/FX/CameraManager.h"
#include "Varo/FX/HapticManager.h"
#include "Varo/FX/Particles/ParticleManager.h"
#include "Varo/Tools/Pool/Pool.h"
#include "characters/Character.h"
#include "characters/Collectible.h"
#include "world/triggers/SubTrigger.h"

namespace {
constexpr float kDropHeight = 2.f;
constexpr float kDropMultiplier = 2.f;
// A short, light shake of the view on every payout.
constexpr float kPayoutShakeSeconds = 0.2f;
constexpr float kPayoutShakeAmplitude = 1.5f;
}  // namespace

void MachineElement::Init() {
    ActionZoneElement::Init();
    ListenToZone();
    m_isUsed = false;
}

void MachineElement::EnterActionZone(Character& character) {
    // The use-machine action itself checks that this is the customer's own machine.
    if (character.IsCustomer() && character.CanWork())
        character.StartAction(ActionList::UseMachine, this);
    else if (character.IsPlayer())
        OnPlayerEnterZone.Raise();
}

void MachineElement::ExitActionZone(Character&) {}

void MachineElement::SetCustomer(Character* customer) {
    m_customer = customer;
}

Character* MachineElement::Customer() const {
    return m_customer.Get();
}

void MachineElement::InteractionEvent(const std::string&) {}

void MachineElement::StartActivity() {}

void MachineElement::StopActivity() {}

std::size_t MachineElement::WaitingCoins() {
    // Collected ones went back to the pool (inactive) or are on their way to someone.
    std::erase_if(m_droppedCoins, [](const Engine::Handle<Collectible>& handle) {
        const Collectible* coin = handle.Get();
        // The null test must come first, as the other tests dereference the coin.
        return !coin || !coin->gameObject().activeInHierarchy() || coin->Taken() ||
               coin->TargetCharacter();
    });
    return m_droppedCoins.size();
}

void MachineElement::DropMoney(int value, Character* payee) {
    const glm::vec3 at = transform().position() + glm::vec3(0.f, kDropHeight, 0.f);
    // The limit is tested once per payout, so 29 waiting coins and a value of 10 leave 39. The
    // count also prunes the list, so the loop below indexes live coins and never divides by zero.
    if (value > 0 && WaitingCoins() >= c_maxWaitingCoins) {
        // The index carries over between payouts to spread the value: from 0, 45 over 30 coins
        // gives the first 15 two each, and the next payout starts at coin 15.
        for (int i = 0; i < value; ++i)
            m_droppedCoins[m_nextTopUp++ % m_droppedCoins.size()]->AddAmount(1);
    } else if (auto* pool = Varo::Tools::Pool::Pool::Instance()) {
        for (int i = 0; i < value; ++i) {
            Collectible* coin = pool->GetObject<Collectible>("drop_coin");
            if (!coin) break;
            coin->NoIAGrab();
            coin->Drop(at, kDropMultiplier);
            if (payee) {
                // Coins bound for a payee stay off the list and never count towards the limit.
                coin->AutoMoveToPlayer(*payee, Collectible::c_collectDelay);
            } else {
                m_droppedCoins.emplace_back(coin);
            }
        }
    }
    if (auto* particles = Varo::FX::Particles::ParticleManager::Instance())
        particles->CreateParticle("confetti_burst", at, true);
    if (auto* haptics = Varo::FX::HapticManager::Instance()) haptics->HapticMediumImpact();
    if (auto* cameras = Varo::FX::CameraManager::Instance())
        cameras->Shake(kPayoutShakeSeconds, kPayoutShakeAmplitude);
}
