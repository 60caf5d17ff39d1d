#pragma once
// A soft dark disc on the ground under the object: the cheap shadow of characters and props.
// It stays on the ground (at groundHeight) and fades and shrinks as the object rises.

#include "Engine/Component.h"

namespace Engine {

class BlobShadow : public Component {
public:
    float radius() const { return m_radius; }  // world units
    void SetRadius(float radius) { m_radius = radius; }
    float opacity() const { return m_opacity; }  // 0 to 1, at the ground
    void SetOpacity(float opacity) { m_opacity = opacity; }
    float groundHeight() const { return m_groundHeight; }  // world y of the ground under it
    void SetGroundHeight(float y) { m_groundHeight = y; }

    // The disc's radius and opacity for an object `height` units above the ground.
    float RadiusAt(float height) const;
    float OpacityAt(float height) const;

    template <class V>
    void Visit(V& v) {
        v("radius", m_radius);
        v("opacity", m_opacity);
        v("groundHeight", m_groundHeight);
    }

private:
    float m_radius = 0.6f;
    float m_opacity = 0.4f;
    float m_groundHeight = 0.f;
};

}  // namespace Engine
