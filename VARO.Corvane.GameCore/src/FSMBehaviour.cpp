/*
 * Switches states, running Exit while the old one is still current and Enter once the new one is;
 * re-entering the current state runs both.
 */
#include "Varo/Tools/FSM/FSMBehaviour.h"

#include "Engine/Log.h"

namespace Varo::Tools::FSM {

void FSMBehaviour::ChangeState(IState* newState) {
    if (!newState) {
        Engine::Log::Error("[FSMBehaviour] ChangeState needs a state");
        return;
    }
    if (m_currentState) m_currentState->Exit();
    m_currentState = newState;
    newState->Enter();
}

void FSMBehaviour::Update() {
    if (m_currentState) m_currentState->Update();
}

}  // namespace Varo::Tools::FSM
