#pragma once
// The base of the game's own manager. On its first frame it asks for m_targetFramerate frames
// per second and, when a state manager exists, listens to state changes and enters "menu".
// A derived manager that replaces Start() listens through ListenToStateChanges().

#include "Engine/Event.h"
#include "Varo/Core/SingletonMB.h"

#include <string>

namespace Varo::Core {

class StateManager;

class BaseGameManager : public SingletonMB<BaseGameManager> {
public:
    void Start() override;
    // Stops listening to the state manager, which may outlive this manager.
    void OnDestroy() override;

    // A won level moves the saved level on by one (when a SaveManager exists); a loss does
    // nothing here.
    virtual void CompleteLevel(bool hasWon);
    // Called on every state change once listening; does nothing in the base.
    virtual void OnStateChanged(const std::string& stateId);

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("m_targetFramerate", m_targetFramerate);
    }

protected:
    // Subscribes OnStateChanged to the state manager's event (once) and returns the manager,
    // or none when there is no state manager.
    StateManager* ListenToStateChanges();

    // Frames per second asked of the platform on the first frame.
    int m_targetFramerate = 60;

private:
    Engine::Handle<StateManager> m_stateManager;
    Engine::Connection m_stateListener;
};

}  // namespace Varo::Core
