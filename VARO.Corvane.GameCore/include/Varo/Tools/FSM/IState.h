#pragma once
// One state of an FSMBehaviour.

namespace Varo::Tools::FSM {

class IState {
public:
    virtual ~IState() = default;
    // Runs when the machine enters the state.
    virtual void Enter() = 0;
    // Runs once per frame while the state is current.
    virtual void Update() = 0;
    // Runs when the machine leaves the state.
    virtual void Exit() = 0;
};

}  // namespace Varo::Tools::FSM
