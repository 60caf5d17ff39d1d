/*
 * Places a UI rectangle inside its parent's from anchors, size delta, pivot and position; the
 * other queries go through FrameOf.
 */
#include "Engine/UIRect.h"

#include "Engine/GameObject.h"
#include "Engine/UIFrame.h"

namespace Engine {

Rect UIRect::RectIn(const Rect& parent) const {
    const glm::vec2 lo = parent.min() + parent.size() * m_anchorMin;
    const glm::vec2 hi = parent.min() + parent.size() * m_anchorMax;
    // Parent from 0 to 200, anchors 0 and 1, size delta -20, pivot 0.5, position 0: the width is
    // 180, the pivot point 100, the left edge 10.
    const glm::vec2 size = (hi - lo) + m_sizeDelta;
    const glm::vec2 pivotPoint = lo + (hi - lo) * m_pivot + m_anchoredPosition;
    const glm::vec2 min = pivotPoint - size * m_pivot;
    return {min.x, min.y, size.x, size.y};
}

Rect UIRect::rect() const {
    const Rect r = FrameOf(gameObject()).rect;
    return {-m_pivot.x * r.width, -m_pivot.y * r.height, r.width, r.height};
}

Rect UIRect::CanvasRect() const {
    return FrameOf(gameObject()).CanvasRect();
}
Rect UIRect::ScreenRect() const {
    return FrameOf(gameObject()).ScreenRect();
}

Rect ScreenRectOf(const GameObject& object) {
    return FrameOf(object).ScreenRect();
}

}  // namespace Engine
