#pragma once
// The input script's virtual stick: holds the first touch at the screen's centre, pushed by
// deflection x the input manager's stick radius, for a number of seconds, then lifts it. It
// feeds the engine's input like a finger would, so the input manager's own rules (press, hold
// frames, release) turn it into stick values.
//
// The press goes in at once; the push follows one frame later (a touch that moves in the frame
// it begins has no travel yet); the lift is fed after the last frame of the hold.

#include "Engine/SceneSystem.h"

#include <glm/glm.hpp>

class ScriptedStick : public Engine::SceneSystem {
public:
    static constexpr int c_finger = 0;
    static constexpr float c_defaultRadius = 50.f;  // pixels, without an input manager

    // Holds the stick at deflection (each axis -1..1) for seconds of game time. A hold that is
    // already under way is re-aimed and lasts the new number of seconds from now.
    void Hold(const glm::vec2& deflection, double seconds);
    bool IsHolding() const { return m_phase != Phase::Idle; }
    // Lifts the finger now, whatever time the hold had left.
    void Release();

    void OnEndOfFrame() override;

private:
    enum class Phase { Idle, Pressed, Held };

    Phase m_phase = Phase::Idle;
    glm::vec2 m_target{0.f};  // screen pixels
    double m_releaseTime = 0.0;
};
