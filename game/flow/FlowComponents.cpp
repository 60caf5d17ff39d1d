#include "FlowComponents.h"

#include "Engine/Serialization.h"
#include "GameManager.h"
#include "RemoteConfigManager.h"

void RegisterFlowComponents() {
    Engine::RegisterComponent<GameManager>("GameManager");
    Engine::RegisterComponent<RemoteConfigManager>("RemoteConfigManager");
}
