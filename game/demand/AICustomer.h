#pragma once
// A customer: queued in the waiting line, sent to a free machine, works on it (the use-machine
// action), then asks for one resource produced in the machine's room, shown over its head.
// When the player walks into the machine's zone carrying it, the customer takes it, the
// machine pays the resource's price in coins, and after m_leaveMachineTime the customer
// leaves, walks to the world's exit and, close to it, is handed back to the AI manager, which
// hands it out again as a new customer (or destroyed, when there is no manager to take it).
//
// Once the request is shown, the customer also looks every frame at who stands in the
// machine's zone: the player (first) or a worker carrying the item fills it there and then,
// so that nobody has to step out and in again. The payout is the resource's price times the
// characters manager's payout multiplier (2 in special mode).
//
// A machine whose room has nothing to ask for cannot serve its customer: the customer says so,
// leaves unpaid after the same delay and frees the machine, so that no machine stays taken for
// a reason the player cannot fix. A customer that has left its machine never works again: it
// walks to the exit and is destroyed there.

#include "Engine/Object.h"
#include "Engine/Sequence.h"
#include "demand/AIWorker.h"

class MachineElement;
class StackItemElement;

class AICustomer : public AIWorker {
public:
    // Within this squared distance of the exit the customer is destroyed (about 5.48 units).
    static constexpr float c_exitDistanceSquared = 30.f;
    static constexpr float c_exitWalkDelay = 0.1f;  // seconds before the walk out starts
    // A customer that has stopped walking for this long without settling on its machine (no
    // zone, or out of reach) gives the machine up.
    static constexpr float c_giveUpSeconds = 4.f;

    // Marks the character a customer with an open request, hides the request and the
    // headband and armband.
    void Start() override;
    // While enabled the customer is listed in Engine::EnabledList<AICustomer> (the bot reads
    // the customers there instead of walking the AI manager's objects).
    void OnEnable() override;
    void OnDisable() override;
    ~AICustomer() override;
    // Takes the machine (marked used) and walks to it.
    void SetMachine(MachineElement* machine);
    // Settled on the machine: one frame later the request is chosen and shown.
    void StartWork() override;
    // The player entered the machine's zone: takes the requested item from its stack if it
    // carries one, and pays through the machine.
    void CheckPlayerStack();
    // A worker standing in the zone: takes the requested item from its stack if it carries
    // one, and pays through the machine. True when served.
    bool CheckWorkerStack(Character& worker);

    // Puts a customer that was handed back (its object inactive) in the state of a new copy
    // of `original`, its template: placements and shown parts of the whole object, the
    // request, the machine, the animation; then what a new copy's first frame does.
    void ResetAsNew(const Engine::GameObject& original);
    // The template this customer was copied from (the kind the AI manager pools it under).
    const Engine::GameObject* Original() const { return m_original.Get(); }
    void SetOriginal(const Engine::GameObject* original);

    MachineElement* Machine() const;
    // False once served and once leaving: a customer on its way out that crosses its
    // machine's zone must not start working there again.
    bool CanWork() const override { return !m_resourceFilled && !m_leaving; }
    bool IsLeaving() const { return m_leaving; }
    StackItemElement* RequestedResource() const;
    // The request is shown and still open: the customer waits for its item.
    bool HasOpenRequest() const { return m_requestShown && !m_resourceFilled && !m_leaving; }
    // Who filled the request: false for the player (or not filled yet).
    bool ServedByWorker() const { return m_servedByWorker; }
    bool ResourceFilled() const { return m_resourceFilled; }
    float LeaveMachineTime() const { return m_leaveMachineTime; }

    template <class V>
    void Visit(V& v) {
        AIWorker::Visit(v);
        v("m_leaveMachineTime", m_leaveMachineTime);
        v("m_headband", m_headband);
        v("m_armband", m_armband);
    }

private:
    void Customize();
    void SetRequestedResource();
    void ShowRequestPicto();
    void RequestFilled(bool byWorker);
    void ServeFromZone();
    void LeaveMachine();
    Engine::Sequence RequestSequence();
    Engine::Sequence LeaveLater();
    Engine::Sequence WaitForExit();
    Engine::Sequence WatchMachine();
    Engine::Sequence WatchZone();
    void GiveUpMachine(const char* why);

    float m_leaveMachineTime = 2.f;  // seconds from a filled request to leaving the machine
    Engine::Handle<Engine::GameObject> m_headband;
    Engine::Handle<Engine::GameObject> m_armband;
    Engine::Handle<MachineElement> m_machine;
    Engine::Handle<StackItemElement> m_requestedResource;
    bool m_resourceFilled = false;
    bool m_settled = false;  // on the machine: the use-machine action started its work
    bool m_leaving = false;  // left its machine, walking to the exit
    bool m_requestShown = false;
    bool m_servedByWorker = false;
    Engine::Handle<Engine::GameObject> m_original;
};
