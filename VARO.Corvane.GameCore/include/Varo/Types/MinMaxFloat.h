#pragma once
// A float range set in the scene, with a random draw from the shared generator.

#include "Engine/Random.h"

namespace Varo::Types {

class MinMaxFloat {
public:
    MinMaxFloat() = default;
    MinMaxFloat(float newMin, float newMax) : min(newMin), max(newMax) {}

    // A uniform float from min to max, both ends included.
    float value() const { return Engine::Random::Range(min, max); }

    template <class V>
    void Visit(V& v) {
        v("min", min);
        v("max", max);
    }

    float min = 0.f;
    float max = 0.f;
};

}  // namespace Varo::Types
