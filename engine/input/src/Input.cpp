/*
 * Holds the running game's one input state, created on first use.
 */
#include "Engine/Input.h"

namespace Engine::Input {

InputState& State() {
    static InputState state;
    return state;
}

}  // namespace Engine::Input
