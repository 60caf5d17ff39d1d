#pragma once
// One live particle of a ParticleSystem, in world space.

#include "Engine/Color.h"

#include <glm/glm.hpp>

namespace Engine {

struct Particle {
    glm::vec3 position{0.f};  // world units
    glm::vec3 velocity{0.f};  // world units per second
    float size = 1.f;
    Color color;
    float remainingLifetime = 0.f;  // seconds; the particle dies at 0
    float startLifetime = 0.f;      // seconds it was given at birth
};

}  // namespace Engine
