#pragma once
// Puts the ParticleSystem of its object on the canvas instead of in the world: the coins that
// burst out of a counter and fly into the wallet. The system simulates as usual; the positions
// of its particles, taken from the object's own position, are offsets from the element's pivot
// in particle units, `scale` canvas units each (the chain's scales apply on top), and a
// particle's size is scaled the same way. The world's effects drawing leaves such systems out.
//
// A UI particle system usually emits from a Sphere shape with no gravity: only x and y show.

#include "Engine/Component.h"
#include "Engine/UIFrame.h"

#include <glm/glm.hpp>

#include <string>

namespace Engine {

class UIParticleRenderer : public Component {
public:
    float scale = 1.f;              // canvas units per particle unit
    std::string sprite = "circle";  // drawn for each particle, tinted by its colour

    template <class V>
    void Visit(V& v) {
        v("scale", scale);
        v("sprite", sprite);
    }
};

// Maps between a UI element's particle units and its root canvas's units.
struct UIParticleSpace {
    UIFrame frame;          // the element's frame
    glm::vec2 pivot{0.f};   // the element's pivot in the frame's unscaled units
    glm::vec3 origin{0.f};  // world position the particles' offsets start from
    float scale = 1.f;      // canvas units per particle unit

    // The space of an element (its UIParticleRenderer's scale, or 1 without one).
    static UIParticleSpace Of(const GameObject& element);
    // The same with the element's frame at hand (the drawing walks the frames anyway).
    static UIParticleSpace Of(const GameObject& element, const UIFrame& frame);
    // A particle's world position to a point of the root canvas.
    glm::vec2 ToCanvas(const glm::vec3& particlePosition) const;
    // A point of the root canvas to the particle position (z = the origin's) that shows there.
    glm::vec3 FromCanvas(const glm::vec2& canvasPoint) const;
    // Canvas units of one particle unit along x (the chain's scale applied).
    float CanvasScale() const;
};

}  // namespace Engine
