/*
 * Subscribes to the enter and exit events of the SubTrigger on the same object and logs each one,
 * from Awake until OnDestroy.
 */
#include "app/TriggerZoneLog.h"

#include "Engine/GameObject.h"
#include "Engine/Log.h"
#include "world/triggers/SubTrigger.h"

void TriggerZoneLog::Awake() {
    SubTrigger* trigger = gameObject().GetComponent<SubTrigger>();
    if (!trigger) {
        Engine::Log::Warning("TriggerZoneLog: no SubTrigger on " + gameObject().name());
        return;
    }
    trigger->OnSubTriggerEnter.Subscribe(this, &TriggerZoneLog::OnEnter);
    trigger->OnSubTriggerExit.Subscribe(this, &TriggerZoneLog::OnExit);
    // Kept only after both subscriptions, so a set handle means there is something to undo.
    m_trigger = trigger;
}

void TriggerZoneLog::OnDestroy() {
    // The trigger may be destroyed first or never found; the handle then gives null and nothing is
    // unsubscribed.
    if (SubTrigger* trigger = m_trigger.Get()) {
        trigger->OnSubTriggerEnter.Unsubscribe(this, &TriggerZoneLog::OnEnter);
        trigger->OnSubTriggerExit.Unsubscribe(this, &TriggerZoneLog::OnExit);
    }
}

void TriggerZoneLog::OnEnter(Engine::Collider& other) {
    Engine::Log::Info("ZONE " + gameObject().name() + " ENTER " + other.gameObject().name());
}

void TriggerZoneLog::OnExit(Engine::Collider& other) {
    Engine::Log::Info("ZONE " + gameObject().name() + " EXIT " + other.gameObject().name());
}
