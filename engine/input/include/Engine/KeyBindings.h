#pragma once
// The desktop's keys: one table from actions to the keys that trigger them. The keyboard's
// share of the stick (the four move actions), the debug overlay's toggle and the development
// shortcuts are all read through it, so that one key never does two things.
//
// Debug actions (end the session, capture mode) answer only while debug keys are on; the
// window turns them on while the F1 debug overlay is open. Headless runs and tests turn them
// on themselves when they need them.

#include "Engine/Key.h"

#include <span>

#include <glm/glm.hpp>

namespace Engine {
class InputState;
}

namespace Engine::KeyBindings {

enum class Action { MoveUp, MoveDown, MoveLeft, MoveRight, DebugOverlay, EndSession, CaptureMode };

struct Binding {
    Action action;
    Key key;
    bool debug;  // only while debug keys are on
};

// Every binding, in table order.
std::span<const Binding> Table();

// Whether the debug actions answer (off at start).
bool DebugKeysEnabled();
void SetDebugKeysEnabled(bool enabled);

// Whether a key bound to the action is held / went down this frame. A debug action is false
// while debug keys are off.
bool Held(const InputState& input, Action action);
bool Pressed(const InputState& input, Action action);
// The same on the running game's input.
bool Held(Action action);
bool Pressed(Action action);

// The stick the held move keys make: each axis -1, 0 or 1, diagonals normalised.
glm::vec2 KeyboardStick(const InputState& input);

}  // namespace Engine::KeyBindings
