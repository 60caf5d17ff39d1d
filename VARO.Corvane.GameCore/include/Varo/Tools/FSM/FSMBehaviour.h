#pragma once
// A minimal finite-state machine component: one current state, updated every frame. States are
// not owned: they usually are members of the derived component.

#include "Engine/Component.h"
#include "Varo/Tools/FSM/IState.h"

namespace Varo::Tools::FSM {

class FSMBehaviour : public Engine::Component {
public:
    // Exits the current state (when there is one), makes newState current and enters it.
    // A null state is refused with an error and changes nothing.
    virtual void ChangeState(IState* newState);
    // Updates the current state, when there is one.
    void Update() override;

    IState* CurrentState() const { return m_currentState; }

    template <class V>
    void Visit(V&) {}

protected:
    IState* m_currentState = nullptr;
};

}  // namespace Varo::Tools::FSM
