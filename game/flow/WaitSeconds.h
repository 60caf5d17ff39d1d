#pragma once
// A step that completes after a number of seconds of game time (it does not advance while the
// time scale is 0). The wait is a sequence hosted by a scene component: the one given, or else
// the game manager (Varo::Core::BaseGameManager::Instance()) when the step starts. With no
// host able to run a sequence (none, or an inactive one) the step warns and completes at once,
// so that a boot never hangs on it.

#include "Engine/Component.h"
#include "Engine/Object.h"
#include "Engine/Sequence.h"
#include "flow/Operation.h"

#include <string>

class WaitSeconds : public Operation {
public:
    explicit WaitSeconds(float seconds, Engine::Component* host = nullptr);
    // Stops the wait when it is still running.
    ~WaitSeconds() override;

    void Execute() override;
    void SetHost(Engine::Component* host) { m_host = host; }
    float Seconds() const { return m_seconds; }

private:
    Engine::Sequence Wait();

    float m_seconds;  // game seconds
    Engine::Handle<Engine::Component> m_host;
    Engine::Handle<Engine::Component> m_runningOn;
    std::string m_sequenceName;  // unique per step, so stopping one wait stops no other
};
