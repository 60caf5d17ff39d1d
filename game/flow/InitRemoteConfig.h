#pragma once
// Boot step: subscribes to RemoteConfigManager::OnRemoteConfigReady, starts its Init, and
// completes when the event arrives (at the latest the manager's time-out after its fetch
// started), logging "remote config ready". Without a manager in the scene it completes at once.

#include "flow/Operation.h"

class InitRemoteConfig : public Operation {
public:
    void Execute() override;

private:
    void OnRemoteConfigReady();
    Engine::Connection m_ready;
};
