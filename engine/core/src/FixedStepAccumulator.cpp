#include "Engine/FixedStepAccumulator.h"

#include <cmath>

namespace Engine {

namespace {
// Frame times are floats; without a little slack, sixty frames of 1/60 s could add up to just
// under fifty steps.
constexpr double kSlackSeconds = 1e-6;
}  // namespace

namespace {
float ValidStep(float stepSeconds) {
    return stepSeconds > 0.0f && std::isfinite(stepSeconds) ? stepSeconds : kFixedStepSeconds;
}
}  // namespace

FixedStepAccumulator::FixedStepAccumulator(float stepSeconds, int maxStepsPerFrame)
    : m_step(ValidStep(stepSeconds)), m_maxSteps(maxStepsPerFrame >= 1 ? maxStepsPerFrame : 1) {}

void FixedStepAccumulator::SetStepSeconds(float stepSeconds) {
    m_step = ValidStep(stepSeconds);
}

int FixedStepAccumulator::Advance(float frameSeconds) {
    if (frameSeconds > 0.0f && std::isfinite(frameSeconds)) m_pending += frameSeconds;
    int steps = 0;
    while (m_pending + kSlackSeconds >= m_step && steps < m_maxSteps) {
        m_pending -= m_step;
        ++steps;
    }
    if (m_pending < 0.0) m_pending = 0.0;
    // A stall longer than the cap: drop what could not run.
    if (m_pending + kSlackSeconds >= m_step) m_pending = 0.0;
    return steps;
}

}  // namespace Engine
