#pragma once
// Easing curves: functions of the progress t in [0, 1] that start at 0 and end at 1.
// The back curves overshoot (InBack dips to about -0.1, OutBack peaks at about 1.1).

namespace Engine {

enum class Ease { Linear, InQuad, OutQuad, InCubic, OutCubic, InBack, OutBack };

// Returns the eased progress for t; t is clamped to [0, 1] first.
float EaseValue(Ease ease, float t);

}  // namespace Engine
