#pragma once
// An integer range set in the scene, with a random draw from the shared generator.

#include "Engine/Random.h"

namespace Varo::Types {

class MinMaxInt {
public:
    MinMaxInt() = default;
    MinMaxInt(int newMin, int newMax) : min(newMin), max(newMax) {}

    // A uniform integer from min included to max excluded; min when max <= min.
    int value() const { return Engine::Random::Range(min, max); }

    template <class V>
    void Visit(V& v) {
        v("min", min);
        v("max", max);
    }

    int min = 0;
    int max = 0;
};

}  // namespace Varo::Types
