/*
 * Works out where an element lies. A frame holds a rectangle in unscaled units, with an offset and
 * a scale that carry it to canvas units. FrameOf recurses to the root object and applies
 * ChildFrame at each level on the way back down.
 */
#include "Engine/UIFrame.h"

#include "Engine/Canvas.h"
#include "Engine/GameObject.h"
#include "Engine/Screen.h"
#include "Engine/UIRect.h"

namespace Engine {

Rect UIFrame::ToCanvas(const Rect& r) const {
    const glm::vec2 a = ToCanvas(r.min()), b = ToCanvas(r.max());
    return Rect::MinMax(glm::min(a, b), glm::max(a, b));  // a negative scale flips
}

Rect UIFrame::ScreenRect() const {
    const Rect r = CanvasRect();
    if (!canvas || canvas->space() != CanvasSpace::Screen) return r;
    const float s = canvas->scaleFactor();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

UIFrame ScreenFrame() {
    UIFrame f;
    f.rect = {0.f, 0.f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    return f;
}

UIFrame ChildFrame(const UIFrame& parent, const GameObject& child) {
    // The first canvas on the way down starts a fresh frame and drops the parent's; a canvas
    // nested inside it is laid out like an ordinary element.
    if (!parent.canvas)
        if (const Canvas* canvas = child.GetComponent<Canvas>()) {
            UIFrame f;
            f.rect = canvas->RootRect();
            f.canvas = canvas;
            return f;
        }
    const UIRect* ui = child.GetComponent<UIRect>();
    if (!ui) return parent;

    UIFrame f;
    f.rect = ui->RectIn(parent.rect);
    f.canvas = parent.canvas;
    const glm::vec2 s(child.transform().localScale());
    // Scaling must leave the pivot where it is. Under an unscaled parent, pivot 50 and scale 2
    // give offset -50, so 50 maps to 100 - 50 = 50.
    const glm::vec2 pivot = f.rect.min() + f.rect.size() * ui->pivot();
    // parent(pivot + s * (q - pivot))
    f.offset = parent.offset + parent.scale * (pivot * (1.f - s));
    f.scale = parent.scale * s;
    return f;
}

UIFrame FrameOf(const GameObject& object) {
    const GameObject* parent = object.parent();
    return ChildFrame(parent ? FrameOf(*parent) : ScreenFrame(), object);
}

}  // namespace Engine
