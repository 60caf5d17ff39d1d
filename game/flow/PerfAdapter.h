#pragma once
// Trades resolution for frame rate on slow devices: lowers the render scale step by step,
// measuring the frame rate for CheckFrameRateTime game seconds after each step, until the
// measured rate reaches TargetFramerate or the scale reaches MinRenderScale; then raises
// OnPerformancesOptimized. The measurement averages real frame durations (moving a tenth of the
// way each frame, from 0, so it reads a little high) and counts game time, so it waits while
// the game is paused. The scale goes to RenderPipelineSettings, a hook the renderer installs
// (1.0 is native resolution); without one the scale is only kept here.

#include "Engine/Event.h"
#include "Engine/Sequence.h"
#include "Varo/Core/SingletonMB.h"

#include <functional>

class PerfAdapter : public Varo::Core::SingletonMB<PerfAdapter> {
public:
    float StartRenderScale = 1.0f;
    float MinRenderScale = 0.3f;
    float RenderScaleDecrease = 0.1f;
    float TargetFramerate = 35.f;     // frames per second
    float CheckFrameRateTime = 1.0f;  // game seconds per measurement
    Engine::Event<> OnPerformancesOptimized;
    std::function<void(float)> RenderPipelineSettings;

    // Starts the adaptation and returns at once.
    void Optimize();
    // The last scale applied.
    float RenderScale() const { return m_renderScale; }

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("StartRenderScale", StartRenderScale);
        v("MinRenderScale", MinRenderScale);
        v("RenderScaleDecrease", RenderScaleDecrease);
        v("TargetFramerate", TargetFramerate);
        v("CheckFrameRateTime", CheckFrameRateTime);
    }

private:
    Engine::Sequence Adapt();
    float m_renderScale = 1.0f;
    unsigned m_runs = 0;
};
