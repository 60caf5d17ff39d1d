/*
 * Registers the UI manager and the base view with the engine's component registry by name.
 */
#include "Varo/UI/UIComponents.h"

#include "Engine/ComponentRegistry.h"
#include "Varo/UI/UIManager.h"
#include "Varo/UI/UIView.h"

namespace Varo::UI {

void RegisterUIComponents() {
    Engine::RegisterComponent<UIManager>("UIManager");
    Engine::RegisterComponent<UIView>("UIView");
}

}  // namespace Varo::UI
