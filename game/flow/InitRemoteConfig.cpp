/*
 * Holds the boot step open until the remote configuration reports ready.
 */
#include "flow/InitRemoteConfig.h"

#include "Engine/Log.h"
#include "flow/RemoteConfigManager.h"

void InitRemoteConfig::Execute() {
    RemoteConfigManager* remote = RemoteConfigManager::Instance();
    if (!remote) {
        Engine::Log::Warning("InitRemoteConfig: no RemoteConfigManager in the scene");
        NotifyComplete();
        return;
    }
    // Connecting must come before Init, or a ready event raised during that call would leave the
    // step incomplete.
    m_ready = remote->OnRemoteConfigReady.Connect(this, &InitRemoteConfig::OnRemoteConfigReady);
    remote->Init();
}

void InitRemoteConfig::OnRemoteConfigReady() {
    m_ready.Disconnect();
    Engine::Log::Info("remote config ready");
    NotifyComplete();
}
