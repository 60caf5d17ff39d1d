/*
 * Works out how many pixels one canvas unit covers, and from that the rectangle a root canvas lays
 * its children out in.
 */
#include "Engine/Canvas.h"

#include "Engine/GameObject.h"
#include "Engine/Screen.h"
#include "Engine/UIRect.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float Canvas::scaleFactor() const {
    float factor = m_scaleFactor;
    const glm::vec2 ref = m_referenceResolution;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (ref.x > 0.f && ref.y > 0.f && w > 0.f && h > 0.f) {
        const float match = std::clamp(m_matchWidthOrHeight, 0.f, 1.f);
        // Blending logarithms treats doubling and halving as equal steps: a 1000 x 1000 reference
        // on a 2000 x 500 screen gives 1 and -1, so a match of 0.5 yields factor 1, where
        // averaging the ratios would yield 1.25.
        const float logW = std::log2(w / ref.x), logH = std::log2(h / ref.y);
        factor = std::exp2(logW + (logH - logW) * match);
    }
    // Also catches NaN from a bad file.
    return factor > 0.f && std::isfinite(factor) ? factor : 1.f;
}

bool Canvas::isRootCanvas() const {
    const GameObject* parent = gameObject().parent();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

Rect Canvas::RootRect() const {
    if (m_space == CanvasSpace::Screen) {
        // The factor is always positive and finite, so the divisions below hold: 1920 pixels at
        // factor 1.5 are 1280 units.
        const float s = scaleFactor();
        return {0.f, 0.f, static_cast<float>(Screen::width()) / s,
                static_cast<float>(Screen::height()) / s};
    }
    const UIRect* ui = GetComponent<UIRect>();
    if (!ui) return {};
    const glm::vec2 size = ui->sizeDelta();
    const glm::vec2 min = ui->anchoredPosition() - size * ui->pivot();
    return {min.x, min.y, size.x, size.y};
}

}  // namespace Engine
