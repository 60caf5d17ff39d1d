#pragma once
// One thing that happened to the desktop window, in plain values, for the app driver to hand
// to the engine's input or to the scene (pause, resume, quit). Positions are drawable pixels
// with the origin at the bottom-left, y up, as the input scripts and the input facade use them.

#include "Engine/Key.h"
#include <glm/glm.hpp>

namespace Engine {

enum class WindowEventType {
    Quit,            // the window was closed or the system asked the program to end
    FocusLost,       // the window went to the background: the app pauses
    FocusGained,     // back in front: the app resumes
    Resized,         // size: the new drawable size
    MouseButton,     // button, down, position
    MouseMotion,     // position, delta
    MouseWheel,      // delta: wheel steps (y up, x right)
    Touch,           // fingerId, phase, position
    Key,             // keyName, keyCode, down, repeat
    GamepadStick,    // stick: the left stick, each axis -1 to 1, y up, dead zone applied
    GamepadButton,   // button (SDL's game-controller numbering), down
    GamepadAdded,    // a gamepad was plugged in and opened
    GamepadRemoved,  // the open gamepad went away
};

enum class WindowTouchPhase { Began, Moved, Ended };

struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;
    bool down = false;       // buttons and keys: pressed (true) or released
    bool repeat = false;     // keys: a repeat of a held key
    int button = 0;          // mouse: 0 left, 1 right, 2 middle; gamepad: controller button
    long long fingerId = 0;  // touches
    WindowTouchPhase phase = WindowTouchPhase::Began;
    glm::vec2 position{0.f};  // drawable pixels, origin bottom-left
    glm::vec2 delta{0.f};     // mouse motion (pixels, y up) or wheel steps
    glm::vec2 stick{0.f};     // gamepad left stick
    glm::ivec2 size{0};       // resized: drawable pixels
    int keyCode = 0;          // SDL key code
    char keyName[24] = {};    // "A", "Space", "Escape", "F1", "Left Shift": SDL's name
    Key key = Key::None;      // the key's code; None for a key the game has no code for
};

}  // namespace Engine
