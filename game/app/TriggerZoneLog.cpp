/*
 * On waking, subscribes to the enter and exit events of the SubTrigger on the same object, and
 * writes one information line for each event until destroyed.
 */
#include "app/TriggerZoneLog.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "world/triggers/SubTrigger.h"

void TriggerZoneLog::Awake() {
    SubTrigger* trigger = gameObject().GetComponent<SubTrigger>();
    // Without a SubTrigger nothing gets connected, so this warning is the component's only output.
    if (!trigger) {
        Engine::Log::Warning("TriggerZoneLog: no SubTrigger on " + gameObject().name());
        return;
    }
    m_connections += trigger->OnSubTriggerEnter.Connect(this, &TriggerZoneLog::OnEnter);
    m_connections += trigger->OnSubTriggerExit.Connect(this, &TriggerZoneLog::OnExit);
    m_trigger = trigger;
}

void TriggerZoneLog::OnDestroy() {
    // The connections call back into this object, so they must not outlive it.
    m_connections.Clear();
}

void TriggerZoneLog::OnEnter(Engine::Collider& other) {
    Engine::Log::Info("ZONE " + gameObject().name() + " ENTER " + other.gameObject().name());
}

void TriggerZoneLog::OnExit(Engine::Collider& other) {
    Engine::Log::Info("ZONE " + gameObject().name() + " EXIT " + other.gameObject().name());
}
