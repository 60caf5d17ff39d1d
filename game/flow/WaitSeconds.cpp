/*
 * Runs a timed wait as a named sequence on a host component and completes the step when it ends.
 * While the wait runs, m_runningOn records the host, so the destructor can stop a coroutine that
 * would otherwise resume on a destroyed step.
 */
#include "flow/WaitSeconds.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "Varo/Core/BaseGameManager.h"

namespace {
unsigned g_nextWait = 0;
}

WaitSeconds::WaitSeconds(float seconds, Engine::Component* host)
    : m_seconds(seconds),
      m_host(host),
      m_sequenceName("WaitSeconds#" + std::to_string(++g_nextWait)) {}

WaitSeconds::~WaitSeconds() {
    if (Engine::Component* host = m_runningOn.Get()) host->StopSequence(m_sequenceName);
}

void WaitSeconds::Execute() {
    Engine::Component* host = m_host.Get();
    if (!host) host = Varo::Core::BaseGameManager::Instance();
    if (!host || !host->gameObject().activeInHierarchy()) {
        Engine::Log::Warning("WaitSeconds has no active host component; completing at once");
        NotifyComplete();
        return;
    }
    m_runningOn = host;
    host->StartSequence(m_sequenceName, Wait());
}

Engine::Sequence WaitSeconds::Wait() {
    co_await Engine::WaitForSeconds{m_seconds};
    // Cleared before completing: if completion destroys this step, the destructor must not stop
    // the sequence it is called from.
    m_runningOn.Reset();
    NotifyComplete();
}
