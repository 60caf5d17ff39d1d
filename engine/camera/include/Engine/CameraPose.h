#pragma once
// Where a camera is, where it looks and how wide it sees: what virtual cameras produce and the
// brain blends.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

struct CameraPose {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
    float fieldOfView = 50.f;  // vertical, degrees
};

// The pose between a and b at t (0 gives a, 1 gives b): positions and angles straight,
// rotations along the shorter arc.
CameraPose Lerp(const CameraPose& a, const CameraPose& b, float t);

// Gradient noise of one variable: smooth, about -1 to 1, 0 at every whole number.
float PerlinNoise1D(float x);

}  // namespace Engine
