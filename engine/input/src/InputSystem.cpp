/*
 * Advances the shared input state by one frame per pre-update.
 */
#include "Engine/InputSystem.h"

#include "Engine/Input.h"

namespace Engine {

void InputSystem::OnPreUpdate() {
    Input::State().AdvanceFrame();
}

}  // namespace Engine
