#include "flow/FlowComponents.h"

#include "Engine/Serialization.h"
#include "flow/GameManager.h"
#include "flow/RemoteConfigManager.h"

void RegisterFlowComponents() {
    Engine::RegisterComponent<GameManager>("GameManager");
    Engine::RegisterComponent<RemoteConfigManager>("RemoteConfigManager");
}
