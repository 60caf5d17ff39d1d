/*
 * Ties the scene-file name "InputManager" to its class in the component registry.
 */
#include "Varo/Inputs/InputComponents.h"

#include "Engine/ComponentRegistry.h"
#include "Varo/Inputs/InputManager.h"

namespace Varo::Inputs {

void RegisterInputComponents() {
    Engine::RegisterComponent<InputManager>("InputManager");
}

}  // namespace Varo::Inputs
