#pragma once
// Turns frame times into whole fixed steps; the scene's frame loop asks how many are due and
// runs its systems' fixed step that many times:
//
//     for (int i = accumulator.Advance(frameDt); i > 0; --i)
//         for (auto& system : systems) system->OnFixedStep(accumulator.StepSeconds());
//
// Time left over (less than one step) waits for the next frame. After a long stall, at most
// maxStepsPerFrame steps run and the rest of the stall is dropped, so physics cannot fall
// further and further behind.

#include "Engine/Time.h"

namespace Engine {

class FixedStepAccumulator {
public:
    static constexpr int kDefaultMaxStepsPerFrame = 8;

    // stepSeconds <= 0 (or not finite) falls back to kFixedStepSeconds; maxStepsPerFrame < 1
    // falls back to 1.
    explicit FixedStepAccumulator(float stepSeconds = kFixedStepSeconds,
                                  int maxStepsPerFrame = kDefaultMaxStepsPerFrame);

    // Changes the step length (the same fallback); pending time is kept.
    void SetStepSeconds(float stepSeconds);

    // Adds frameSeconds of game time (negative or non-finite counts as 0) and returns the
    // number of steps due now, 0 to maxStepsPerFrame.
    int Advance(float frameSeconds);
    // Length of one step, seconds.
    float StepSeconds() const { return m_step; }
    // Time waiting for the next step, seconds, 0 to StepSeconds.
    double Pending() const { return m_pending; }
    // Forgets pending time (a new scene, a reset clock).
    void Reset() { m_pending = 0.0; }

private:
    float m_step;
    int m_maxSteps;
    double m_pending = 0.0;
};

}  // namespace Engine
