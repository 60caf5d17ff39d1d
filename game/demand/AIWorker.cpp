/*
 * Turns a worker's kind and level into a carrying capacity and an agent speed, and passes the
 * agent's actual speed to the animator on each update. SetData and LevelUp both end in
 * UpdateStats, which asks the AI manager for the numbers.
 */
#include "demand/AIWorker.h"

#include "Engine/GameObject.h"
#include "Engine/NavMeshAgent.h"
#include "characters/AttractionZone.h"
#include "characters/CharacterAnimator.h"
#include "demand/AIManager.h"

#include <glm/glm.hpp>

void AIWorker::StartAction(ActionList action, Engine::Object* param) {
    Character::StartAction(action, param);
}

void AIWorker::Start() {
    m_requestPicto = gameObject().FindChild("Canvas/Request");
    if (Engine::GameObject* picto = m_requestPicto.Get()) picto->SetActive(false);
}

void AIWorker::StartWork() {
    m_capactity = 0;
    if (AttractionZone* zone = Zone()) zone->SetRadius(c_workZoneRadius);
    if (CharacterAnimator* animator = Animator()) {
        animator->Idle();
        animator->SetMoveSpeed(0.f);
    }
}

void AIWorker::Update() {
    Engine::NavMeshAgent* agent = Agent();
    if (!agent || !agent->isActiveAndEnabled()) return;
    if (CharacterAnimator* animator = Animator())
        animator->SetMoveSpeed(glm::length(agent->velocity()));
}

void AIWorker::SetData(int level, const WorkerData& data) {
    m_data = data;
    m_level = level;
    UpdateStats();
}

void AIWorker::LevelUp() {
    ++m_level;
    UpdateStats();
}

void AIWorker::UpdateStats() {
    AIManager* ai = AIManager::Instance();
    // Without a manager the capacity and agent speed stay as they were.
    if (!ai) return;
    m_maxCapacity = ai->GetCapactityFromLevel(m_data.WorkerId, m_level);
    // A level speed of 2 makes the agent walk at 2 * 3 = 6.
    if (Engine::NavMeshAgent* agent = Agent())
        agent->SetSpeed(ai->GetSpeedFromLevel(m_data.Resource, m_level) * c_agentSpeedFactor);
}

bool AIWorker::GrabsResource(std::string_view resource) const {
    // The empty check keeps a worker with no resource from matching an empty argument.
    return !m_isCustomer && !m_data.Resource.empty() && m_data.Resource == resource;
}
