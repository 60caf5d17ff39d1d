#pragma once
// The game state machine: the game is always in one named state ("loading", "menu", "game",
// "success", "failed"), validated against the "StateIds" list, and every change is broadcast
// to the listeners of OnStateChanged in subscription order.
//
// "No state" is the empty string: the current and previous states before the first change,
// and never an accepted state id.

#include "Engine/Event.h"
#include "Varo/Core/SingletonMB.h"
#include "Varo/Core/StateIds.h"

#include <string>

namespace Varo::Core {

class StateManager : public SingletonMB<StateManager> {
public:
    // Raised with the new state id after every accepted change, also to the current state.
    Engine::Event<const std::string&> OnStateChanged;

    // Loads "StateIds"; a missing asset is logged and leaves an empty list (every change is
    // then refused).
    void Awake() override;

    // Enters stateId when the list holds it; otherwise logs "[StateManager] Unknown State Id : "
    // with the id and changes nothing. A listener may change the state again from its handler.
    void ChangeState(const std::string& stateId);
    // Goes back to the state before the last change (refused, and logged, before any change).
    void RollbackState();

    const std::string& CurrentState() const { return m_currentState; }
    const std::string& PreviousState() const { return m_previousState; }
    const StateIds& Ids() const { return m_ids; }

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
    }

private:
    StateIds m_ids;
    std::string m_currentState;
    std::string m_previousState;
};

}  // namespace Varo::Core
