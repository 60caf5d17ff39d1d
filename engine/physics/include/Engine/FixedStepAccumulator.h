#pragma once
// Turns frame times into whole fixed physics steps. The frame loop asks how many steps are due
// and runs them one by one, dispatching trigger events after each:
//
//     for (int i = accumulator.Advance(frameDt); i > 0; --i) {
//         world.Step(accumulator.StepSeconds());
//         DispatchTriggerEvents(world);
//     }
//
// Time left over (less than one step) waits for the next frame. After a long stall, at most
// maxStepsPerFrame steps run and the rest of the stall is dropped, so physics cannot fall
// further and further behind.

namespace Engine {

class FixedStepAccumulator {
public:
    // stepSeconds <= 0 falls back to 0.02; maxStepsPerFrame < 1 falls back to 1.
    explicit FixedStepAccumulator(float stepSeconds = 0.02f, int maxStepsPerFrame = 8);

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
