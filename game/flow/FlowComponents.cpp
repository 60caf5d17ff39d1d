/*
 * Binds each flow component class to the name by which a scene file refers to it, so the
 * registration has to run before a scene naming one of them is loaded.
 */
#include "flow/FlowComponents.h"

#include "Engine/ComponentRegistry.h"
#include "flow/AdManager.h"
#include "flow/GameManager.h"
#include "flow/PerfAdapter.h"
#include "flow/RemoteConfigManager.h"
#include "flow/ReviewDialogManager.h"
#include "flow/UAModifier.h"

void RegisterFlowComponents() {
    Engine::RegisterComponent<GameManager>("GameManager");
    Engine::RegisterComponent<RemoteConfigManager>("RemoteConfigManager");
    Engine::RegisterComponent<AdManager>("AdManager");
    Engine::RegisterComponent<ReviewDialogManager>("ReviewDialogManager");
    Engine::RegisterComponent<PerfAdapter>("PerfAdapter");
    Engine::RegisterComponent<UAModifier>("UAModifier");
}
