/*
 * Advances the shared clock by one frame, applying timeScale to game time but not to real time.
 */
#include "Engine/Time.h"

namespace Engine::Time {

void BeginFrame(float realSeconds) {
    auto& s = State();
    s.unscaledDeltaTime = realSeconds;
    s.deltaTime = realSeconds * s.timeScale;
    s.realTime += realSeconds;
    s.time += s.deltaTime;
    ++s.frameCount;
}

void Reset() {
    State() = TimeState{};
}

}  // namespace Engine::Time
