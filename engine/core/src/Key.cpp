/*
 * Converts between key codes and their written names through one table indexed by the code's
 * number, read directly for code to name and searched in order for name to code.
 */
#include "Engine/Key.h"

#include <array>
#include <cstddef>

namespace Engine {
namespace {

// Entries must follow the enumerators' order: one left out shifts every later name and leaves the
// last entry empty, with no compile error.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> c_names{
    "",          "A",        "B",          "C",           "D",         "E",          "F",
    "G",         "H",        "I",          "J",           "K",         "L",          "M",
    "N",         "O",        "P",          "Q",           "R",         "S",          "T",
    "U",         "V",        "W",          "X",           "Y",         "Z",          "0",
    "1",         "2",        "3",          "4",           "5",         "6",          "7",
    "8",         "9",        "Return",     "Space",       "Escape",    "Tab",        "Backspace",
    "Up",        "Down",     "Left",       "Right",       "F1",        "F2",         "F3",
    "F4",        "F5",       "F6",         "F7",          "F8",        "F9",         "F10",
    "F11",       "F12",      "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt",
    "Right Alt", "Gamepad A"};

// Plain range checks keep the result independent of the locale and leave non-ASCII bytes
// unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // Starts past None; "space" matches entry 38, which is cast straight to Key::Space.
    for (std::size_t i = 1; i < c_names.size(); ++i)
        if (SameName(c_names[i], name)) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    // Key::Count or a larger cast value gives an empty view instead of reading past the table.
    return i < c_names.size() ? c_names[i] : std::string_view{};
}

}  // namespace Engine
