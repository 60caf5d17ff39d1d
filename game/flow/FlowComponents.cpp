#include "flow/FlowComponents.h"

#include "Engine/ComponentRegistry.h"
#include "flow/GameManager.h"
#include "flow/RemoteConfigManager.h"

void RegisterFlowComponents() {
    Engine::RegisterComponent<GameManager>("GameManager");
    Engine::RegisterComponent<RemoteConfigManager>("RemoteConfigManager");
}
