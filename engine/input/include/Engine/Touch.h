#pragma once
// One finger on the screen, as the input facade reports it for the current frame.

#include <glm/glm.hpp>

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    glm::vec2 position{0.f};       // screen pixels, origin bottom-left, y up
    glm::vec2 deltaPosition{0.f};  // travel since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace Engine
