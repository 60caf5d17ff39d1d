#pragma once
// Trades resolution for frame rate on slow machines: lowers the render scale step by step,
// measuring the frame rate for a while after each step, until the rate reaches the target or
// the scale its floor, then announces that it is done.
//
// The measured rate is 1 / an average of real frame times that starts at 0 and moves a tenth of
// the way to each frame's time, so it reads a little above the true rate (a steady 35 frames
// per second measures about 35.9). A measurement counts game time, so it waits while the game
// is paused. The scale reached stays for the rest of the run.

#include "Engine/Event.h"
#include "Engine/Object.h"
#include "Engine/RenderPipelineSettings.h"
#include "Engine/Sequence.h"
#include "Varo/Core/SingletonMB.h"

class PerfAdapter : public Varo::Core::SingletonMB<PerfAdapter> {
public:
    float StartRenderScale = 1.0f;
    float MinRenderScale = 0.3f;
    float RenderScaleDecrease = 0.1f;
    float TargetFramerate = 35.f;    // frames per second
    float CheckFrameRateTime = 1.f;  // game seconds per measurement
    // The settings whose render scale is set; the scene's first when not set.
    Engine::Handle<Engine::RenderPipelineSettings> RenderPipelineSettings;

    // Raised when an adaptation ends.
    Engine::Event<> OnPerformancesOptimized;

    // Starts an adaptation as a sequence of this component and returns at once. A second call
    // while one runs starts a second, independent one.
    void Optimize();

    template <class V>
    void Visit(V& v) {
        SingletonMB::Visit(v);
        v("StartRenderScale", StartRenderScale);
        v("MinRenderScale", MinRenderScale);
        v("RenderScaleDecrease", RenderScaleDecrease);
        v("TargetFramerate", TargetFramerate);
        v("CheckFrameRateTime", CheckFrameRateTime);
        v("RenderPipelineSettings", RenderPipelineSettings);
    }

private:
    Engine::Sequence Adapt();
};
