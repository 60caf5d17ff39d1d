#include "Engine/CameraPose.h"

#include <cmath>
#include <cstdint>

namespace Engine {

CameraPose Lerp(const CameraPose& a, const CameraPose& b, float t) {
    CameraPose out;
    out.position = a.position + (b.position - a.position) * t;
    out.rotation = glm::slerp(a.rotation, b.rotation, t);
    out.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t;
    return out;
}

namespace {

// A gradient in [-1, 1] for each whole number, from an integer hash.
float Gradient(std::int32_t i) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xFFFFu) / 32767.5f - 1.f;
}

}  // namespace

float PerlinNoise1D(float x) {
    const float cell = std::floor(x);
    const float f = x - cell;
    const auto i = static_cast<std::int32_t>(cell);
    // Quintic fade, so the noise and its slope are continuous across cells.
    const float fade = f * f * f * (f * (f * 6.f - 15.f) + 10.f);
    const float left = Gradient(i) * f;
    const float right = Gradient(i + 1) * (f - 1.f);
    // The largest value of the sum is 0.5 for unit gradients: scale to about -1..1.
    return 2.f * (left + (right - left) * fade);
}

}  // namespace Engine
