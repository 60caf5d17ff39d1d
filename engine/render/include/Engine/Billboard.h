#pragma once
// Camera-facing quads for particles, and points of trails drawn as camera-facing ribbons.
// Whoever owns the effects (a bridge from the particle systems, the app) hands them to the
// renderer each frame; the renderer keeps nothing of them after the frame.

#include "Engine/Color.h"

#include <glm/glm.hpp>

namespace Engine {

enum class BlendMode { Alpha, Additive };

struct Billboard {
    glm::vec3 position{0.f};               // world centre
    glm::vec2 size{1.f};                   // world units
    float rotation = 0.f;                  // radians, about the view direction
    Color color = Color::White();          // multiplies the texture
    glm::vec4 uvRect{0.f, 0.f, 1.f, 1.f};  // u0, v0 (bottom), u1, v1: a sprite sheet cell
};

struct TrailPoint {
    glm::vec3 position{0.f};
    float width = 0.2f;  // world units across the ribbon
    Color color = Color::White();
};

}  // namespace Engine
