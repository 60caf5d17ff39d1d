#include "Varo/Core/BaseGameManager.h"

#include "Engine/Time.h"
#include "Varo/Core/SaveManager.h"
#include "Varo/Core/StateManager.h"

namespace Varo::Core {

void BaseGameManager::Start() {
    Engine::Time::SetTargetFrameRate(m_targetFramerate);
    // Subscribing comes first, so OnStateChanged also receives "menu".
    if (StateManager* states = ListenToStateChanges()) states->ChangeState("menu");
}

void BaseGameManager::OnDestroy() {
    m_stateListener.Disconnect();
    m_stateManager.Reset();
}

StateManager* BaseGameManager::ListenToStateChanges() {
    StateManager* states = StateManager::Instance();
    if (!states) return nullptr;
    if (m_stateManager.Get() != states) {
        // Through a lambda so that the derived manager's override is the one called. The
        // assignment disconnects from the manager listened to before.
        m_stateListener = states->OnStateChanged.Connect(
            [this](const std::string& stateId) { OnStateChanged(stateId); });
        m_stateManager = states;
    }
    return states;
}

void BaseGameManager::CompleteLevel(bool hasWon) {
    if (!hasWon) return;
    if (SaveManager* save = SaveManager::Instance()) save->GoToNextLevel();
}

void BaseGameManager::OnStateChanged(const std::string& /*stateId*/) {}

}  // namespace Varo::Core
