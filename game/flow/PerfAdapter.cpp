/*
 * Lowers the render scale in a sequence spread over many frames, timing each scale before deciding
 * whether to go on.
 */
#include "flow/PerfAdapter.h"

#include "Engine/Log.h"
#include "Engine/Scene.h"
#include "Engine/Time.h"
#include "flow/FloatText.h"

#include <limits>

void PerfAdapter::Optimize() {
    StartSequence(Adapt());
}

Engine::Sequence PerfAdapter::Adapt() {
    // Starts one decrease too high because the loop subtracts first: 1.0 + 0.1 - 0.1 makes the
    // first measured scale 1.0.
    float scale = StartRenderScale + RenderScaleDecrease;
    float measuredRate = 0.f;
    while (measuredRate < TargetFramerate && scale > MinRenderScale) {
        scale -= RenderScaleDecrease;
        // If neither lookup finds settings, the rate is still measured, with the scale left
        // unapplied.
        Engine::RenderPipelineSettings* settings = RenderPipelineSettings.Get();
        if (!settings) settings = Engine::RenderPipelineSettings::Find(scene());
        if (settings) settings->SetRenderScale(scale);
        co_await Engine::NextFrame{};

        float elapsed = 0.f;
        float averageFrame = 0.f;
        while (elapsed < CheckFrameRateTime) {
            co_await Engine::EndOfFrame{};
            averageFrame += (Engine::Time::unscaledDeltaTime() - averageFrame) * 0.1f;
            elapsed += Engine::Time::deltaTime();
        }
        // A zero average counts as an infinite rate, which avoids a division by zero and ends the
        // loop.
        measuredRate =
            averageFrame > 0.f ? 1.f / averageFrame : std::numeric_limits<float>::infinity();
        Engine::Log::Info("Scale : " + FloatToText(scale) +
                          "CURRENT FPS : " + FloatToText(measuredRate));
    }
    co_await Engine::NextFrame{};
    OnPerformancesOptimized.Raise();
}
