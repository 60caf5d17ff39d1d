#pragma once
// Layout frames, shared by the rectangle queries, the hit test and the UI drawing. A frame is
// an element's rectangle in its own unscaled coordinates plus the map from those coordinates
// to its root canvas's units; the map carries the local scales of the chain, each about its
// element's pivot. Children are laid out in the parent's unscaled rectangle, then mapped.

#include "Engine/Rect.h"

#include <glm/glm.hpp>

namespace Engine {

class Canvas;
class GameObject;

struct UIFrame {
    Rect rect;
    glm::vec2 offset{0.f};
    glm::vec2 scale{1.f};
    const Canvas* canvas = nullptr;  // the root canvas; none outside every canvas

    glm::vec2 ToCanvas(const glm::vec2& p) const { return offset + scale * p; }
    Rect ToCanvas(const Rect& r) const;
    // The rectangle in the root canvas's units.
    Rect CanvasRect() const { return ToCanvas(rect); }
    // The rectangle in screen pixels (a screen-space canvas), else in canvas units.
    Rect ScreenRect() const;
};

// The frame of everything outside a canvas: the screen, in pixels.
UIFrame ScreenFrame();
// The frame of `child` inside its parent's frame: a root canvas starts its own frame, an
// element with a UIRect is laid out, any other object passes its parent's frame on.
UIFrame ChildFrame(const UIFrame& parent, const GameObject& child);
// The frame of an object, built from the top of its hierarchy.
UIFrame FrameOf(const GameObject& object);

}  // namespace Engine
