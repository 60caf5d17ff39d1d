#include "Varo/Core/StateManager.h"

#include "Engine/Log.h"

namespace Varo::Core {

void StateManager::Awake() {
    SingletonMB::Awake();
    if (IsDuplicate()) return;
    if (!m_ids.Load("StateIds")) {
        m_ids.Ids.clear();
        Engine::Log::Error("StateIds file not found in Resources");
    }
}

void StateManager::ChangeState(const std::string& stateId) {
    if (stateId.empty() || !m_ids.Exists(stateId)) {
        Engine::Log::Error("[StateManager] Unknown State Id : " + stateId);
        return;
    }
    // Copied first: stateId may be one of our own fields (ChangeState(CurrentState())), and
    // listeners that change the state again must not see their argument change under them.
    const std::string entered = stateId;
    m_previousState = std::move(m_currentState);
    m_currentState = entered;
    OnStateChanged.Raise(entered);
}

void StateManager::RollbackState() {
    // A copy: ChangeState overwrites the field it would otherwise read from.
    const std::string target = m_previousState;
    ChangeState(target);
}

}  // namespace Varo::Core
