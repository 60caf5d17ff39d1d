#pragma once
// The input script's stick: feeds the engine's script stick source (the one the keyboard and
// a gamepad sit beside) at a deflection for a number of seconds of game time, then lets it go.
// The input manager turns it into a hold like any other stick source.
//
// A hold fed between frames is seen from the next frame on; the release is fed after the last
// frame of the hold.

#include "Engine/SceneSystem.h"

#include <glm/glm.hpp>

class ScriptedStick : public Engine::SceneSystem {
public:
    Engine::SystemSlot Placement() const override { return Engine::SystemSlot::ScriptedInput; }
    // Holds the stick at deflection (each axis -1..1) for seconds of game time. A hold that is
    // already under way is re-aimed and lasts the new number of seconds from now.
    void Hold(const glm::vec2& deflection, double seconds);
    bool IsHolding() const { return m_holding; }
    // Lets the stick go now, whatever time the hold had left.
    void Release();

    void OnEndOfFrame() override;

private:
    bool m_holding = false;
    double m_releaseTime = 0.0;
};
