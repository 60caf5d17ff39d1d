#pragma once
// A small value handle to one running tween, returned by the Tweens:: helpers. Its setters
// chain (Tweens::MoveTo(t, p, 0.15f).SetEase(Ease::InQuad).OnComplete(fn)) and do nothing once
// the tween has finished or was killed, so a handle kept in a field is always safe to use,
// even after its scene is gone.

#include "Engine/Ease.h"
#include "Engine/Object.h"

#include <cstdint>
#include <functional>

namespace Engine {

class TweenSystem;

class Tween {
public:
    Tween() = default;

    // Sets the easing curve (default OutQuad; punches default to Linear).
    Tween& SetEase(Ease ease);
    // Runs on real time (unaffected by the time scale) when true, on game time otherwise.
    Tween& SetUpdate(bool realTime);
    // Waits that many seconds (of the tween's own clock) before it starts.
    Tween& SetDelay(float seconds);
    // Calls fn once when the tween reaches its end (not when it is killed or its target dies).
    Tween& OnComplete(std::function<void()> fn);

    // True while the tween is waiting or running.
    bool IsActive() const;
    // Stops the tween where it is; with complete, jumps to its end value and calls OnComplete.
    void Kill(bool complete = false);
    // The object whose destruction ends the tween (for transforms, their game object).
    ObjectId target() const;

private:
    friend class TweenSystem;
    Tween(std::uint32_t system, std::uint32_t index, std::uint32_t generation)
        : m_system(system), m_index(index), m_generation(generation) {}

    std::uint32_t m_system = 0;  // serial of the owning system; 0 for an empty handle
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;
};

}  // namespace Engine
