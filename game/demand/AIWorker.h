#pragma once
// A hired worker: a character of one worker kind and level. Its level sets its carrying
// capacity and its walking speed (the AI manager's curves); once working it stands with an
// attraction zone of radius 10 and draws the collectibles left to AI that are of its resource.
// Customers derive from it for the request picture over the head and the walking animation.
//
// The work loop (hired units, never customers), decided again every frame:
//  - a customer of the unit's room whose open request is the unit's resource, that no other
//    unit heads for and that the player is not serving, becomes its target (the nearest);
//  - with a target and something to give, the unit walks into the target's machine zone,
//    where the customer takes the item as it would from the player;
//  - otherwise it walks to the nearest stack of its resource in its room and takes items with
//    the player's stack action, up to its capacity: with a target it leaves once it carries
//    what the open requests ask for, without one it fills up and waits at the stack.

#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "Engine/Sequence.h"
#include "characters/Character.h"
#include "demand/WorkersData.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

class AICustomer;
class MachineElement;
class StackItemElement;

class AIWorker : public Character {
public:
    static constexpr float c_workZoneRadius = 10.f;
    static constexpr float c_agentSpeedFactor = 3.f;  // the agent walks 3 times the level speed
    // A player carrying the requested item this close to the machine is taken to be serving
    // it; units leave that customer alone.
    static constexpr float c_playerServingDistance = 3.f;

    void StartAction(ActionList action, Engine::Object* param) override;
    // Finds the request object "Canvas/Request" and hides it.
    void Start() override;
    // Empty load, attraction zone of radius 10, idle animation; hired units start their work
    // loop.
    virtual void StartWork();
    // While the agent is on, the walking blend follows the agent's speed.
    void Update() override;

    // Kind and level, then the stats of that level.
    void SetData(int level, const WorkerData& data);
    void LevelUp();
    // Capacity and agent speed from the level (the speed raised while special mode runs).
    void UpdateStats();

    bool GrabsResource(std::string_view resource) const override;
    // A unit takes stack items only up to its capacity.
    bool AcceptsItems() const override { return !IsFull(); }
    bool IsHiredWorker() const override { return !m_isCustomer; }

    bool IsFull() const { return m_capactity >= m_maxCapacity; }
    // Items of its resource carried now.
    int Carried() const { return m_capactity; }
    const std::string& CollectedResource() const { return m_data.Resource; }
    // The kind's id (Id in the hire view's terms; Object::Id is the scene id).
    const std::string& WorkerId() const { return m_data.WorkerId; }
    const std::string& Room() const { return m_data.RoomName; }
    int Level() const { return m_level; }
    int MaxCapacity() const { return m_maxCapacity; }
    const WorkerData& Data() const { return m_data; }
    Engine::GameObject* RequestPicto() const { return m_requestPicto.Get(); }
    // The customer the unit heads for; none.
    AICustomer* Target() const;

    template <class V>
    void Visit(V& v) {
        Character::Visit(v);
        v("m_level", m_level);
    }

protected:
    int m_level = 0;
    WorkerData m_data;
    std::string m_grangeId;  // kept for the templates; nothing reads it
    int m_capactity = 0;     // load carried now
    int m_maxCapacity = 10;  // carrying capacity, from the level
    Engine::Handle<Engine::GameObject> m_requestPicto;

private:
    Engine::Sequence WorkLoop();
    void WorkStep();
    void CountLoad();
    void FindRoomElements();
    bool WantsCustomer(const AICustomer& customer) const;
    bool ClaimedByOther(const AICustomer& customer) const;
    AICustomer* ChooseTarget() const;
    StackItemElement* NearestStack() const;
    int OpenRequests() const;
    void GoTo(const glm::vec3& point);

    Engine::Handle<AICustomer> m_target;
    // The stacks of the unit's resource and the machines of its room, found once.
    std::vector<Engine::Handle<StackItemElement>> m_roomStacks;
    std::vector<Engine::Handle<MachineElement>> m_roomMachines;
    std::size_t m_elementsSeen = 0;  // the world's element count when they were found
    glm::vec3 m_destination{0.f};
    bool m_hasDestination = false;
    bool m_fetching = false;  // at or on the way to a stack, taking items
    float m_speedFactor = 1.f;
};
