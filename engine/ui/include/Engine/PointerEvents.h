#pragma once
// Pointer events of the UI (see UIEventSystem). A component receives the ones it implements
// an interface for; an event goes to the nearest object, from the element hit upwards, that
// has a handler of that kind, and to every such handler on it.

#include <glm/glm.hpp>

namespace Engine {

struct PointerEventData {
    int pointerId = 0;             // the finger
    glm::vec2 position{0.f};       // screen pixels, origin bottom-left
    glm::vec2 pressPosition{0.f};  // where the press began
};

// A press began on the element.
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) = 0;
};

// The press that began on the element ended, wherever the pointer is now.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& event) = 0;
};

// A press began and ended on the element.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& event) = 0;
};

}  // namespace Engine
