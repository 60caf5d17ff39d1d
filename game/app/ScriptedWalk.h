#pragma once
// The input script's "walk_to": steers the scripted stick each frame towards a world point
// (stick x to world x, stick y to world z, as the player reads it) until the player is within
// 0.5 units of it or the time-out passes, then releases the stick.

#include "Engine/SceneSystem.h"

#include <glm/glm.hpp>

class ScriptedStick;

class ScriptedWalk : public Engine::SceneSystem {
public:
    static constexpr float c_arrival = 0.5f;  // world units

    explicit ScriptedWalk(ScriptedStick& stick) : m_stick(stick) {}

    // Starts walking to (x, z); a walk under way is replaced.
    void WalkTo(const glm::vec2& target, double timeoutSeconds);
    bool IsWalking() const { return m_walking; }

    // Steers between frames, as script lines do, so that the press and the push reach the
    // input in different frames.
    void OnEndOfFrame() override;

private:
    ScriptedStick& m_stick;
    glm::vec2 m_target{0.f};
    double m_deadline = 0.0;
    bool m_walking = false;
};
