/*
 * Waits for the remote configuration by listening to its manager and completing on the ready
 * event.
 */
#include "flow/InitRemoteConfig.h"

#include "Engine/Log.h"
#include "flow/RemoteConfigManager.h"

InitRemoteConfig::~InitRemoteConfig() {
    if (RemoteConfigManager* remote = RemoteConfigManager::Instance())
        remote->OnRemoteConfigReady.Unsubscribe(this, &InitRemoteConfig::OnRemoteConfigReady);
}

void InitRemoteConfig::Execute() {
    RemoteConfigManager* remote = RemoteConfigManager::Instance();
    if (!remote) {
        Engine::Log::Warning("InitRemoteConfig: no RemoteConfigManager in the scene");
        NotifyComplete();
        return;
    }
    // Subscribing before Init catches an event raised within that call.
    remote->OnRemoteConfigReady.Subscribe(this, &InitRemoteConfig::OnRemoteConfigReady);
    remote->Init();
}

void InitRemoteConfig::OnRemoteConfigReady() {
    // Dropped before completion is signalled, so a later raise of the event cannot complete this
    // step twice.
    if (RemoteConfigManager* remote = RemoteConfigManager::Instance())
        remote->OnRemoteConfigReady.Unsubscribe(this, &InitRemoteConfig::OnRemoteConfigReady);
    Engine::Log::Info("remote config ready");
    NotifyComplete();
}
