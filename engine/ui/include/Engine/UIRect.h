#pragma once
// The rectangle of a UI element, laid out in its parent's rectangle: the anchors (fractions of
// the parent, min and max) give a region of the parent; sizeDelta is what the element adds to
// that region's size; the pivot (a fraction of the element) sits at the region's own pivot
// point moved by anchoredPosition. With equal anchors the element has a fixed size; with
// anchors (0, 0) and (1, 1) it stretches, and sizeDelta (-20, -20) leaves a 10-unit margin.
// sizeDelta starts at (0, 0), so an element whose scene entry leaves it out fills its anchors'
// region exactly (a fixed-size element names its size).
//
// The parent rectangle is the nearest object above with a UIRect, or the root canvas; objects
// without a UIRect in between pass their parent's rectangle on. The transform's local scale
// scales an element and its children about its pivot; its position and rotation play no part.

#include "Engine/Component.h"
#include "Engine/Rect.h"

#include <glm/glm.hpp>

namespace Engine {

class UIRect : public Component {
public:
    glm::vec2 anchorMin() const { return m_anchorMin; }
    glm::vec2 anchorMax() const { return m_anchorMax; }
    glm::vec2 pivot() const { return m_pivot; }
    glm::vec2 anchoredPosition() const { return m_anchoredPosition; }
    glm::vec2 sizeDelta() const { return m_sizeDelta; }
    void SetAnchorMin(const glm::vec2& a) { m_anchorMin = a; }
    void SetAnchorMax(const glm::vec2& a) { m_anchorMax = a; }
    void SetAnchors(const glm::vec2& min, const glm::vec2& max) {
        m_anchorMin = min;
        m_anchorMax = max;
    }
    void SetPivot(const glm::vec2& p) { m_pivot = p; }
    void SetAnchoredPosition(const glm::vec2& p) { m_anchoredPosition = p; }
    void SetSizeDelta(const glm::vec2& s) { m_sizeDelta = s; }

    // The element's rectangle inside a parent rectangle, both in the parent's units.
    Rect RectIn(const Rect& parent) const;
    // The rectangle relative to the pivot, unscaled, in canvas units (x = -pivot.x * width).
    Rect rect() const;
    // The rectangle in the root canvas's units, scales of the chain applied.
    Rect CanvasRect() const;
    // The rectangle in screen pixels, origin bottom-left (screen-space canvases; a world-space
    // canvas gives its canvas units).
    Rect ScreenRect() const;

    template <class V>
    void Visit(V& v) {
        v("anchorMin", m_anchorMin);
        v("anchorMax", m_anchorMax);
        v("pivot", m_pivot);
        v("anchoredPosition", m_anchoredPosition);
        v("sizeDelta", m_sizeDelta);
    }

private:
    glm::vec2 m_anchorMin{0.5f};
    glm::vec2 m_anchorMax{0.5f};
    glm::vec2 m_pivot{0.5f};
    glm::vec2 m_anchoredPosition{0.f};
    glm::vec2 m_sizeDelta{0.f};
};

// The screen rectangle an object covers: its UIRect's, else the one its parent passes on.
Rect ScreenRectOf(const GameObject& object);

}  // namespace Engine
