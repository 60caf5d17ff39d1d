#pragma once
// A machine customers come for. It marks where the customer stands (PositionDummy) and leaves
// (ExitDummy) and which animation it plays, routes characters walking into its zone (a
// customer with an open request starts using it; the player's arrival is announced), and pays
// out coins with confetti when a request is filled. Subclasses add their own activity.

#include "Engine/Event.h"
#include "Engine/Object.h"
#include "world/elements/ActionZoneElement.h"

#include <string>
#include <vector>

#include "world/triggers/SubTrigger.h"

class Collectible;

class MachineElement : public ActionZoneElement {
public:
    // Raised when the player walks into the machine's zone.
    Engine::Event<> OnPlayerEnterZone;

    void Init() override;
    void EnterActionZone(Character& character) override;
    void ExitActionZone(Character& character) override;

    // An animation event of the customer working on the machine.
    virtual void InteractionEvent(const std::string& evt);
    // The machine's own visible activity while a customer works on it.
    virtual void StartActivity();
    virtual void StopActivity();

    // Throws out `value` coins (left to the player) 2 units above the machine, with confetti
    // and a medium haptic impact; a value of zero or less still plays both. With
    // c_maxWaitingCoins of its coins already waiting on the ground (workers serve while the
    // player is away), the value is added to those coins instead, one by one, so that an idle
    // player comes back to a pile worth everything, not to thousands of coins under physics.
    // With a payee (the player who served), the coins fly to it once they may be collected,
    // wherever the throw took them, instead of waiting where they land.
    void DropMoney(int value, Character* payee = nullptr);
    static constexpr std::size_t c_maxWaitingCoins = 30;
    // Its coins on the ground that nobody has claimed yet.
    std::size_t WaitingCoins();
    void SetUsed(bool used) { m_isUsed = used; }
    // The customer settled on the machine, for workers looking for requests; none between
    // customers.
    void SetCustomer(Character* customer);
    Character* Customer() const;

    bool IsUsed() const { return m_isUsed; }
    Engine::GameObject* PositionDummy() const { return m_positionDummy.Get(); }
    Engine::GameObject* ExitDummy() const { return m_exitDummy.Get(); }
    const std::string& Animation() const { return m_characterAnimation; }
    const char* TypeName() const override { return "MachineElement"; }

    template <class V>
    void Visit(V& v) {
        ActionZoneElement::Visit(v);
        v("m_positionDummy", m_positionDummy);
        v("m_exitDummy", m_exitDummy);
        v("m_characterAnimation", m_characterAnimation);
        v("m_moneyDrop", m_moneyDrop);
    }

protected:
    Engine::Handle<Engine::GameObject> m_positionDummy;
    Engine::Handle<Engine::GameObject> m_exitDummy;
    std::string m_characterAnimation;
    int m_moneyDrop = 10;  // not read: the payout is the requested resource's price
    bool m_isUsed = false;
    Engine::Handle<Character> m_customer;
    std::vector<Engine::Handle<Collectible>> m_droppedCoins;
    std::size_t m_nextTopUp = 0;
};
