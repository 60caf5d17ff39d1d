#pragma once
// Keys as codes, from the window to the input state and the key table. Names ("W", "Space",
// "Gamepad A", as the desktop's window system spells them) are for the edges only: the input
// script's key command and what is written for people; KeyFromName matches them without regard
// to ASCII case.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

// clang-format off
enum class Key : std::uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Return, Space, Escape, Tab, Backspace,
    Up, Down, Left, Right,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    GamepadA,  // a gamepad's A button, which screens take as a confirm
    Count
};
// clang-format on

std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);  // "" for None

}  // namespace Engine
