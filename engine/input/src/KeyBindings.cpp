/*
 * Maps actions to keys through one constant table and answers whether an action is held or was
 * pressed. Both questions go through Any, which differs only in the key test passed in.
 * InputState::AdvanceFrame calls KeyboardStick for the keyboard's part of the stick.
 */
#include "Engine/KeyBindings.h"

#include "Engine/Input.h"

#include <array>

namespace Engine::KeyBindings {

namespace {

// The size must match the rows: a missing one would be zero-filled and count as a MoveUp binding.
constexpr std::array<Binding, 11> c_Table{{
    {Action::MoveUp, Key::W, false},
    {Action::MoveUp, Key::Up, false},
    {Action::MoveDown, Key::S, false},
    {Action::MoveDown, Key::Down, false},
    {Action::MoveLeft, Key::A, false},
    {Action::MoveLeft, Key::Left, false},
    {Action::MoveRight, Key::D, false},
    {Action::MoveRight, Key::Right, false},
    {Action::DebugOverlay, Key::F1, false},
    {Action::EndSession, Key::E, true},
    {Action::CaptureMode, Key::U,
     false},  // capture mode is for recording the game, not a debug aid
}};

bool g_debugKeys = false;

template <class Test>
bool Any(Action action, Test test) {
    for (const Binding& b : c_Table) {
        if (b.action != action) continue;
        // Ends the search for the whole action, so an action's rows should share the same debug
        // flag.
        if (b.debug && !g_debugKeys) return false;
        if (test(b.key)) return true;
    }
    return false;
}

}  // namespace

std::span<const Binding> Table() {
    return c_Table;
}

bool DebugKeysEnabled() {
    return g_debugKeys;
}

void SetDebugKeysEnabled(bool enabled) {
    g_debugKeys = enabled;
}

bool Held(const InputState& input, Action action) {
    return Any(action, [&](Key key) { return input.GetKey(key); });
}

bool Pressed(const InputState& input, Action action) {
    return Any(action, [&](Key key) { return input.GetKeyDown(key); });
}

bool Held(Action action) {
    return Held(Input::State(), action);
}

bool Pressed(Action action) {
    return Pressed(Input::State(), action);
}

glm::vec2 KeyboardStick(const InputState& input) {
    const auto axis = [&](Action plus, Action minus) {
        // W and Up together count once; opposite keys cancel to 0.
        return static_cast<float>(Held(input, plus)) - static_cast<float>(Held(input, minus));
    };
    glm::vec2 stick(axis(Action::MoveRight, Action::MoveLeft),
                    axis(Action::MoveUp, Action::MoveDown));
    const float length = glm::length(stick);
    // W with D gives (1, 1), scaled to about (0.71, 0.71), so diagonals are no stronger. The test
    // also avoids dividing by zero.
    return length > 1.f ? stick / length : stick;
}

}  // namespace Engine::KeyBindings
