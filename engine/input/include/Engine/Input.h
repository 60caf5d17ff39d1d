#pragma once
// The input facade: the process-wide input state of the running game. Game code reads it during
// a frame; the window and the input-script runner feed it between frames (see InputState.h for
// how fed events become frames). A scene's InputSystem advances it once per frame.

#include "Engine/InputState.h"

namespace Engine::Input {

// The one input state of the running game.
InputState& State();

// Reading.
inline int touchCount() {
    return State().touchCount();
}
inline const Touch& GetTouch(int index) {
    return State().GetTouch(index);
}
inline const std::vector<Touch>& touches() {
    return State().touches();
}
inline bool GetMouseButton(int button) {
    return State().GetMouseButton(button);
}
inline bool GetMouseButtonDown(int button) {
    return State().GetMouseButtonDown(button);
}
inline bool GetMouseButtonUp(int button) {
    return State().GetMouseButtonUp(button);
}
inline const glm::vec2& mousePosition() {
    return State().mousePosition();
}
inline bool GetKey(Key key) {
    return State().GetKey(key);
}
inline bool GetKeyDown(Key key) {
    return State().GetKeyDown(key);
}
inline bool GetKeyUp(Key key) {
    return State().GetKeyUp(key);
}
inline bool anyKey() {
    return State().anyKey();
}
inline bool anyKeyDown() {
    return State().anyKeyDown();
}
inline const glm::vec2& stick() {
    return State().stick();
}

// Feeding, between frames.
inline void FeedTouch(int fingerId, TouchPhase phase, const glm::vec2& position) {
    State().FeedTouch(fingerId, phase, position);
}
inline void FeedMouseButton(int button, bool down) {
    State().FeedMouseButton(button, down);
}
inline void FeedMousePosition(const glm::vec2& position) {
    State().FeedMousePosition(position);
}
inline void FeedKey(Key key, bool down) {
    State().FeedKey(key, down);
}
inline void FeedKeyPress(Key key) {
    State().FeedKeyPress(key);
}
inline void FeedStick(StickSource source, const glm::vec2& deflection) {
    State().FeedStick(source, deflection);
}

// Forgets all input (a new run, tests).
inline void Reset() {
    State().Reset();
}

}  // namespace Engine::Input
