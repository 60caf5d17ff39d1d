#include "flow/FlowComponents.h"

#include "Engine/Serialization.h"
#include "flow/GameManager.h"
#include "flow/RemoteConfigManager.h"
#include "flow/ReviewDialogManager.h"

void RegisterFlowComponents() {
    Engine::RegisterComponent<GameManager>("GameManager");
    Engine::RegisterComponent<RemoteConfigManager>("RemoteConfigManager");
    Engine::RegisterComponent<ReviewDialogManager>("ReviewDialogManager");
}
