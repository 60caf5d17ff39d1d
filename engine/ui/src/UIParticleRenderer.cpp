/*
 * Converts points between world space and the canvas units of a UI element. The element's world
 * position corresponds to its pivot; offsets from there are multiplied by the scale and then pass
 * through the element's frame.
 */
#include "Engine/UIParticleRenderer.h"

#include "Engine/GameObject.h"
#include "Engine/UIRect.h"

#include <cmath>

namespace Engine {

UIParticleSpace UIParticleSpace::Of(const GameObject& element) {
    return Of(element, FrameOf(element));
}

UIParticleSpace UIParticleSpace::Of(const GameObject& element, const UIFrame& frame) {
    UIParticleSpace s;
    s.frame = frame;
    const UIRect* ui = element.GetComponent<UIRect>();
    s.pivot = s.frame.rect.min() + s.frame.rect.size() * (ui ? ui->pivot() : glm::vec2(0.5f));
    s.origin = element.transform().position();
    // A zero or non-finite scale is passed over, since FromCanvas divides by it.
    if (const auto* r = element.GetComponent<UIParticleRenderer>())
        if (r->scale != 0.f && std::isfinite(r->scale)) s.scale = r->scale;
    return s;
}

glm::vec2 UIParticleSpace::ToCanvas(const glm::vec3& p) const {
    const glm::vec3 local = p - origin;
    return frame.ToCanvas(pivot + glm::vec2(local) * scale);
}

glm::vec3 UIParticleSpace::FromCanvas(const glm::vec2& canvasPoint) const {
    const glm::vec2 unscaled = (canvasPoint - frame.offset) / frame.scale;
    // Depth is not recovered: the result takes its z from the origin.
    return origin + glm::vec3((unscaled - pivot) / scale, 0.f);
}

float UIParticleSpace::CanvasScale() const {
    return std::abs(frame.scale.x * scale);
}

}  // namespace Engine
