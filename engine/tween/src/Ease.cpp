/*
 * Maps linear progress to eased progress without any state: input is clamped to 0 to 1, and the
 * curves run from 0 to 1, though the back curves leave that range on the way.
 */
#include "Engine/Ease.h"

#include <algorithm>

namespace Engine {

namespace {
// Penner's back curves; this overshoot gives a 10 % dip or peak.
constexpr float kBack = 1.70158f;
}  // namespace

float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.f;
            return u * u * u + 1.f;
        }
        case Ease::InBack:
            return t * t * ((kBack + 1.f) * t - kBack);
        // InBack mirrored, with u running from -1 to 0: t = 0.58 gives u = -0.42 and about 1.1,
        // past the end.
        case Ease::OutBack: {
            const float u = t - 1.f;
            return u * u * ((kBack + 1.f) * u + kBack) + 1.f;
        }
    }
    return t;
}

}  // namespace Engine
