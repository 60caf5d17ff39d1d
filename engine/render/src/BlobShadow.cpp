#include "Engine/BlobShadow.h"

#include <algorithm>

namespace Engine {

namespace {
// How fast the disc shrinks and fades as its object rises: at this height it is half as big.
constexpr float kHalfSizeHeight = 6.f;
}  // namespace

float BlobShadow::RadiusAt(float height) const {
    const float h = std::max(0.f, height);
    return m_radius / (1.f + h / kHalfSizeHeight);
}

float BlobShadow::OpacityAt(float height) const {
    const float h = std::max(0.f, height);
    const float k = 1.f / (1.f + h / kHalfSizeHeight);
    return std::clamp(m_opacity, 0.f, 1.f) * k * k;
}

}  // namespace Engine
