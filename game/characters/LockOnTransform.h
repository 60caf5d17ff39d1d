#pragma once
// Keeps its object at a target's position plus a world offset (labels and gauges that follow
// a figure without turning with it).

#include "Engine/Component.h"
#include "Engine/Object.h"

#include <glm/glm.hpp>

class LockOnTransform : public Engine::Component {
public:
    glm::vec3 Offset{0.f};                      // world units
    Engine::Handle<Engine::GameObject> Target;  // followed object; none: stays put

    void LateUpdate() override;

    template <class V>
    void Visit(V& v) {
        v("Offset", Offset);
        v("Target", Target);
    }
};
