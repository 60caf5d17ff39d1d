/*
 * Sets the frame rate, enters the first state and ties state changes to an overridable handler.
 * The state manager is held by handle together with the listener id it issued, and the two are
 * replaced as a pair.
 */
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
    // The listener captures this, so it must be removed while the state manager still lives.
    if (StateManager* states = m_stateManager.Get())
        states->OnStateChanged.Unsubscribe(m_stateListener);
    m_stateManager.Reset();
}

StateManager* BaseGameManager::ListenToStateChanges() {
    StateManager* states = StateManager::Instance();
    if (!states) return nullptr;
    if (m_stateManager.Get() != states) {
        if (StateManager* old = m_stateManager.Get())
            old->OnStateChanged.Unsubscribe(m_stateListener);
        // Through a lambda so that the derived manager's override is the one called.
        m_stateListener = states->OnStateChanged.Subscribe(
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
