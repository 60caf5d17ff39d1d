#pragma once
// A hired worker: a character of one worker kind and level. Its level sets its carrying
// capacity and its walking speed (the AI manager's curves); once working it stands with an
// attraction zone of radius 10 and draws the collectibles left to AI that are of its resource.
// Customers derive from it for the request picture over the head and the walking animation.

#include "Engine/GameObject.h"
#include "Engine/Object.h"
#include "characters/Character.h"
#include "demand/WorkersData.h"

#include <string>

class AIWorker : public Character {
public:
    static constexpr float c_workZoneRadius = 10.f;
    static constexpr float c_agentSpeedFactor = 3.f;  // the agent walks 3 times the level speed

    void StartAction(ActionList action, Engine::Object* param) override;
    // Finds the request object "Canvas/Request" and hides it.
    void Start() override;
    // Empty load, attraction zone of radius 10, idle animation.
    virtual void StartWork();
    // While the agent is on, the walking blend follows the agent's speed.
    void Update() override;

    // Kind and level, then the stats of that level.
    void SetData(int level, const WorkerData& data);
    void LevelUp();
    // Capacity and agent speed from the level.
    void UpdateStats();

    bool GrabsResource(std::string_view resource) const override;

    bool IsFull() const { return m_capactity >= m_maxCapacity; }
    const std::string& CollectedResource() const { return m_data.Resource; }
    // The kind's id (Id in the hire view's terms; Object::Id is the scene id).
    const std::string& WorkerId() const { return m_data.WorkerId; }
    const std::string& Room() const { return m_data.RoomName; }
    int Level() const { return m_level; }
    int MaxCapacity() const { return m_maxCapacity; }
    const WorkerData& Data() const { return m_data; }
    Engine::GameObject* RequestPicto() const { return m_requestPicto.Get(); }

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
};
