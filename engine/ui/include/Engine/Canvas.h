#pragma once
// The root of a UI tree. A screen-space canvas covers the screen: its rectangle is the screen
// size divided by the scale factor, in canvas units, with the origin at the bottom-left. A
// world-space canvas is placed by its transform and sized by its own UIRect (the hit test
// does not reach it until there is a camera to cast from). A canvas below another canvas is
// laid out as a plain element of the outer one.
//
// Scale: with a reference resolution set, the factor follows the screen as the common
// "scale with screen size" mode does, blending the width and height ratios in log space by
// matchWidthOrHeight (0 width, 1 height); otherwise it is the fixed scaleFactor.

#include "Engine/Component.h"
#include "Engine/EnumNames.h"
#include "Engine/Rect.h"

#include <glm/glm.hpp>

#include <array>

namespace Engine {

enum class CanvasSpace { Screen, World };

template <>
struct EnumNames<CanvasSpace> {
    static constexpr std::array names{"screen", "world"};
};

class Canvas : public Component {
public:
    CanvasSpace space() const { return m_space; }
    void SetSpace(CanvasSpace space) { m_space = space; }
    // Higher orders draw on top of lower ones (screen-space root canvases).
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    // Pixels; (0, 0) turns the screen-size scaling off.
    glm::vec2 referenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(const glm::vec2& resolution) { m_referenceResolution = resolution; }
    float matchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match) { m_matchWidthOrHeight = match; }
    // Screen pixels per canvas unit, always above 0.
    float scaleFactor() const;
    // The fixed factor used without a reference resolution; 0 or less reads as 1.
    void SetScaleFactor(float factor) { m_scaleFactor = factor; }

    // True when no canvas sits above this one.
    bool isRootCanvas() const;
    // The canvas's own rectangle in canvas units.
    Rect RootRect() const;

    template <class V>
    void Visit(V& v) {
        v("space", m_space);
        v("sortingOrder", m_sortingOrder);
        v("referenceResolution", m_referenceResolution);
        v("matchWidthOrHeight", m_matchWidthOrHeight);
        v("scaleFactor", m_scaleFactor);
    }

private:
    CanvasSpace m_space = CanvasSpace::Screen;
    int m_sortingOrder = 0;
    glm::vec2 m_referenceResolution{0.f};
    float m_matchWidthOrHeight = 0.f;
    float m_scaleFactor = 1.f;
};

}  // namespace Engine
