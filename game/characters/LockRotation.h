#pragma once
// Holds its object's world rotation fixed (a world-space widget that must face the camera
// whatever its parent does).

#include "Engine/Component.h"

#include <glm/glm.hpp>

class LockRotation : public Engine::Component {
public:
    glm::vec3 Rotation{0.f};  // Euler angles, degrees

    void LateUpdate() override;

    template <class V>
    void Visit(V& v) {
        v("Rotation", Rotation);
    }
};
